#include "platform/sdl/SdlComfortKeys.h"

namespace {

// "+" shares its key with "=" on most layouts; either counts, shifted or not.
bool IsPlus(SDL_Keycode key) {
  return key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS;
}
bool IsMinus(SDL_Keycode key) {
  return key == SDLK_MINUS || key == SDLK_KP_MINUS;
}

}  // namespace

TComfortAction ComfortKeyAction(const SDL_KeyboardEvent& event) {
  if (event.repeat) return TComfortAction::None;
  const SDL_Keycode key = event.keysym.sym;
  const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
  const bool alt = (event.keysym.mod & (KMOD_ALT | KMOD_GUI)) != 0;
  if (alt) return TComfortAction::None;
  if (key == SDLK_F11) return TComfortAction::ToggleFullscreen;
  if (IsPlus(key)) return ctrl ? TComfortAction::Larger : TComfortAction::Louder;
  if (IsMinus(key)) return ctrl ? TComfortAction::Smaller : TComfortAction::Quieter;
  if (key == SDLK_m && !ctrl) return TComfortAction::ToggleMute;
  return TComfortAction::None;
}
