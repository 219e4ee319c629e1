#pragma once
// Windows' keys in the comfort keys' terms (platform/window/ComfortKeys.h).
// A virtual-key code names the key's place, not its character: VK_OEM_PLUS
// is the key that carries "+" on every layout ("=" on a US keyboard, ";"
// on a Japanese one). Free of <windows.h>, so that the key table's test
// drives it with Windows' numbers on every system (checked against
// Windows' own in NativeWindow.cpp).
#include <cstdint>

#include "platform/window/ComfortKeys.h"

namespace windows_keys {
constexpr std::uint32_t kOemPlus = 0xBB, kOemMinus = 0xBD, kAdd = 0x6B, kSubtract = 0x6D,
                        kZero = '0', kNumpad0 = 0x60, kM = 'M', kF11 = 0x7A;
}  // namespace windows_keys

constexpr TComfortKeyName WindowsComfortKey(std::uint32_t virtualKey) {
  using namespace windows_keys;
  switch (virtualKey) {
    case kF11:
      return TComfortKeyName::F11;
    case kM:
      return TComfortKeyName::M;
    case kZero:
    case kNumpad0:
      return TComfortKeyName::Zero;
    case kOemPlus:
    case kAdd:
      return TComfortKeyName::CarriesPlus;
    case kOemMinus:
    case kSubtract:
      return TComfortKeyName::CarriesMinus;
    default:
      return TComfortKeyName::Other;
  }
}
