#include "platform/sdl/SdlComfortKeys.h"

#include <SDL.h>

using namespace sdl_keys;

static_assert(kMinus == SDLK_MINUS && kEquals == SDLK_EQUALS && kPlus == SDLK_PLUS &&
              kSemicolon == SDLK_SEMICOLON && kZero == SDLK_0 && kM == SDLK_m);
static_assert(kF11 == SDLK_F11 && kKeypadMinus == SDLK_KP_MINUS && kKeypadPlus == SDLK_KP_PLUS &&
              kKeypadZero == SDLK_KP_0);
static_assert(kShift == KMOD_SHIFT && kCtrl == KMOD_CTRL && kAlt == KMOD_ALT && kGui == KMOD_GUI);

namespace {

// The keys that carry "+": "=" on a US keyboard, ";" on a Japanese one,
// the keypad's, or a "+" key of its own; either counts, shifted or not.
bool CarriesPlus(std::int32_t key) {
  return key == kEquals || key == kSemicolon || key == kPlus || key == kKeypadPlus;
}
bool CarriesMinus(std::int32_t key) {
  return key == kMinus || key == kKeypadMinus;
}

}  // namespace

TComfortAction ComfortKeyAction(const TComfortKey& key) {
  if (key.Repeat || (key.Modifiers & (kAlt | kGui)) != 0) return TComfortAction::None;
  const bool ctrl = (key.Modifiers & kCtrl) != 0;
  if (key.Key == kF11) return TComfortAction::ToggleFullscreen;
  if (!ctrl) return key.Key == kM ? TComfortAction::ToggleMute : TComfortAction::None;
  if (CarriesPlus(key.Key)) return TComfortAction::Larger;
  if (CarriesMinus(key.Key)) return TComfortAction::Smaller;
  if (key.Key == kZero || key.Key == kKeypadZero) return TComfortAction::AutomaticSize;
  return TComfortAction::None;
}

TComfortAction ComfortTextAction(const std::string& text, std::uint16_t modifiers, bool repeat) {
  // With Ctrl the key changes the size (above), whatever text it gives.
  if (repeat || (modifiers & (kCtrl | kAlt | kGui)) != 0) return TComfortAction::None;
  if (text == "+") return TComfortAction::Louder;
  if (text == "-") return TComfortAction::Quieter;
  return TComfortAction::None;
}
