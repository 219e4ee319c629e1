#pragma once
// The keys that change how the game is shown and heard, whatever screen it
// is on: F11 fullscreen, Ctrl with + or - the window's size and Ctrl+0 the
// automatic size, M mute, and - or + the volume. Plus and minus are what
// the player types, on any layout: the volume follows the character typed
// (SDL's text input), the size the key that carries it ("=" on a US
// keyboard, ";" on a Japanese one, the keypad's, or a key of its own), since
// Ctrl gives no text. Free of SDL's headers, so that tests can drive it
// with SDL's numbers (checked against SDL's own in the source).
#include <cstdint>
#include <string>

#include "platform/classes/ComfortOps.h"

// SDL's key codes and modifier bits for the keys above.
namespace sdl_keys {
constexpr std::int32_t kMinus = '-', kEquals = '=', kPlus = '+', kSemicolon = ';', kZero = '0',
                       kM = 'm';
constexpr std::int32_t kScancodeBit = 1 << 30;
constexpr std::int32_t kF11 = 68 | kScancodeBit, kKeypadMinus = 86 | kScancodeBit,
                       kKeypadPlus = 87 | kScancodeBit, kKeypadZero = 98 | kScancodeBit;
constexpr std::uint16_t kShift = 0x0003, kCtrl = 0x00C0, kAlt = 0x0300, kGui = 0x0C00;
}  // namespace sdl_keys

struct TComfortKey {
  std::int32_t Key;         // SDL_Keycode
  std::uint16_t Modifiers;  // SDL_Keymod bits
  bool Repeat;              // held down, not pressed again
};

// A key pressed.
TComfortAction ComfortKeyAction(const TComfortKey& key);
// Text typed (it follows its key), with the modifiers held then and whether
// that key was only held down.
TComfortAction ComfortTextAction(const std::string& text, std::uint16_t modifiers, bool repeat);
