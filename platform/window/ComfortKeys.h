#pragma once
// The keys that change how the game is shown and heard, whatever system it
// runs on: F11 fullscreen, Ctrl with + or - the window's size and Ctrl+0 the
// automatic size, M mute, and - or + the volume. Plus and minus are what
// the player types, on any layout: the volume follows the character typed,
// the size the key that carries it ("=" on a US keyboard, ";" on a Japanese
// one, the keypad's, or a key of its own), since Ctrl gives no character.
// Each back end names its keys in these terms (SdlKeys.h, WindowsKeys.h).
#include <cstdint>
#include <string>

#include "platform/classes/ComfortOps.h"

// The keys the table knows; every other key is Other.
enum class TComfortKeyName : std::uint8_t { Other, F11, M, Zero, CarriesPlus, CarriesMinus };

// The modifier keys held, either side.
namespace comfort_modifiers {
constexpr std::uint8_t kShift = 1, kCtrl = 2, kAlt = 4, kSystemKey = 8;  // the Windows or Super key
}  // namespace comfort_modifiers

struct TComfortKey {
  TComfortKeyName Key;
  std::uint8_t Modifiers;  // comfort_modifiers bits
  bool Repeat;             // held down, not pressed again
};

// A key pressed.
TComfortAction ComfortKeyAction(const TComfortKey& key);
// Text typed (it follows its key), with the modifiers held then and whether
// that key was only held down.
TComfortAction ComfortTextAction(const std::string& text, std::uint8_t modifiers, bool repeat);
