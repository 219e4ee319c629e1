/*
 * Turns a key press, or the text it types, into a comfort action. Size and fullscreen come from
 * the key and volume from the character. Repeats, Alt and the system key never act.
 */
#include "platform/window/ComfortKeys.h"

using namespace comfort_modifiers;

TComfortAction ComfortKeyAction(const TComfortKey& key) {
  if (key.Repeat || (key.Modifiers & (kAlt | kSystemKey)) != 0) return TComfortAction::None;
  const bool ctrl = (key.Modifiers & kCtrl) != 0;
  switch (key.Key) {
    case TComfortKeyName::F11:
      return TComfortAction::ToggleFullscreen;
    case TComfortKeyName::M:
      // Ctrl+M does nothing, and bare M toggles mute.
      return ctrl ? TComfortAction::None : TComfortAction::ToggleMute;
    case TComfortKeyName::CarriesPlus:
      return ctrl ? TComfortAction::Larger : TComfortAction::None;
    case TComfortKeyName::CarriesMinus:
      return ctrl ? TComfortAction::Smaller : TComfortAction::None;
    case TComfortKeyName::Zero:
      return ctrl ? TComfortAction::AutomaticSize : TComfortAction::None;
    case TComfortKeyName::Other:
      return TComfortAction::None;
  }
  return TComfortAction::None;
}

TComfortAction ComfortTextAction(const std::string& text, std::uint8_t modifiers, bool repeat) {
  // With Ctrl the key changes the size (above), whatever text it gives.
  if (repeat || (modifiers & (kCtrl | kAlt | kSystemKey)) != 0) return TComfortAction::None;
  // Shift is not in the mask, so Shift+= typing "+" on a US keyboard makes the sound louder.
  if (text == "+") return TComfortAction::Louder;
  if (text == "-") return TComfortAction::Quieter;
  return TComfortAction::None;
}
