#pragma once
// SDL's keys in the comfort keys' terms (platform/window/ComfortKeys.h).
// SDL's key code is the key's unshifted character on the player's layout.
// Free of SDL's headers, so that the key table's test drives it with SDL's
// numbers (checked against SDL's own in SdlScreen.cpp).
#include <cstdint>

#include "platform/window/ComfortKeys.h"

// SDL's key codes and modifier bits for the keys the table knows.
namespace sdl_keys {
constexpr std::int32_t kMinus = '-', kEquals = '=', kPlus = '+', kSemicolon = ';', kZero = '0',
                       kM = 'm';
constexpr std::int32_t kScancodeBit = 1 << 30;
constexpr std::int32_t kF11 = 68 | kScancodeBit, kKeypadMinus = 86 | kScancodeBit,
                       kKeypadPlus = 87 | kScancodeBit, kKeypadZero = 98 | kScancodeBit;
constexpr std::uint16_t kShift = 0x0003, kCtrl = 0x00C0, kAlt = 0x0300, kGui = 0x0C00;
}  // namespace sdl_keys

constexpr TComfortKeyName SdlComfortKey(std::int32_t key) {
  using namespace sdl_keys;
  switch (key) {
    case kF11:
      return TComfortKeyName::F11;
    case kM:
      return TComfortKeyName::M;
    case kZero:
    case kKeypadZero:
      return TComfortKeyName::Zero;
    // "=" on a US keyboard, ";" on a Japanese one, the keypad's, or a "+"
    // key of its own.
    case kEquals:
    case kSemicolon:
    case kPlus:
    case kKeypadPlus:
      return TComfortKeyName::CarriesPlus;
    case kMinus:
    case kKeypadMinus:
      return TComfortKeyName::CarriesMinus;
    default:
      return TComfortKeyName::Other;
  }
}

constexpr std::uint8_t SdlComfortModifiers(std::uint16_t modifiers) {
  using namespace comfort_modifiers;
  return static_cast<std::uint8_t>(
      ((modifiers & sdl_keys::kShift) ? kShift : 0) | ((modifiers & sdl_keys::kCtrl) ? kCtrl : 0) |
      ((modifiers & sdl_keys::kAlt) ? kAlt : 0) | ((modifiers & sdl_keys::kGui) ? kSystemKey : 0));
}
