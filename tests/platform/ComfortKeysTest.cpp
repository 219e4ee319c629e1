// The comfort keys as players on a US, a Japanese and a German keyboard
// press them, on both systems: each press is the key event the system
// gives (SDL's key code is the key's unshifted character, Windows' names
// the key's place) followed by the character it types, if any, and both
// must come to the same action through the one key table.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/SdlKeys.h"
#include "platform/win32/WindowsKeys.h"

namespace {

using A = TComfortAction;
constexpr std::uint8_t kShift = comfort_modifiers::kShift, kCtrl = comfort_modifiers::kCtrl,
                       kAlt = comfort_modifiers::kAlt, kWin = comfort_modifiers::kSystemKey;

struct Press {
  const char* layout;
  const char* what;
  std::int32_t sdlKey;
  std::uint32_t windowsKey;
  std::uint8_t modifiers;
  const char* text;  // what the key types; "" for none (Ctrl gives none)
  A action;          // what the key and its text do together
};

// SDL's modifier bits for the left-hand keys alone: either side counts.
std::uint16_t SdlLeftModifiers(std::uint8_t modifiers) {
  constexpr std::uint16_t kLeftShift = 0x0001, kLeftCtrl = 0x0040, kLeftAlt = 0x0100,
                          kLeftGui = 0x0400;
  return static_cast<std::uint16_t>(
      ((modifiers & kShift) ? kLeftShift : 0) | ((modifiers & kCtrl) ? kLeftCtrl : 0) |
      ((modifiers & kAlt) ? kLeftAlt : 0) | ((modifiers & kWin) ? kLeftGui : 0));
}

// Both events of a press, as the window takes them: at most one acts.
A ActionOf(const Press& p, TComfortKeyName key, std::uint8_t modifiers, bool repeat,
           const char* system) {
  const A byKey = ComfortKeyAction({key, modifiers, repeat});
  const A byText = ComfortTextAction(p.text, modifiers, repeat);
  EXPECT_TRUE(byKey == A::None || byText == A::None)
      << system << " " << p.layout << " " << p.what << ": twice";
  return byKey != A::None ? byKey : byText;
}

A OnSdl(const Press& p, bool repeat = false) {
  return ActionOf(p, SdlComfortKey(p.sdlKey), SdlComfortModifiers(SdlLeftModifiers(p.modifiers)),
                  repeat, "SDL");
}

A OnWindows(const Press& p, bool repeat = false) {
  return ActionOf(p, WindowsComfortKey(p.windowsKey), p.modifiers, repeat, "Windows");
}

namespace sdl = sdl_keys;
namespace win = windows_keys;
constexpr std::uint32_t kWindowsSemicolon = 0xBA;  // VK_OEM_1, ";:" on a US keyboard

const Press kPresses[] = {
    {"US", "+ (Shift and =)", sdl::kEquals, win::kOemPlus, kShift, "+", A::Louder},
    {"US", "=", sdl::kEquals, win::kOemPlus, 0, "=", A::None},
    {"US", "-", sdl::kMinus, win::kOemMinus, 0, "-", A::Quieter},
    {"US", "_ (Shift and -)", sdl::kMinus, win::kOemMinus, kShift, "_", A::None},
    {"US", "keypad +", sdl::kKeypadPlus, win::kAdd, 0, "+", A::Louder},
    {"US", "keypad -", sdl::kKeypadMinus, win::kSubtract, 0, "-", A::Quieter},
    {"US", "Ctrl and =", sdl::kEquals, win::kOemPlus, kCtrl, "", A::Larger},
    {"US", "Ctrl, Shift and =", sdl::kEquals, win::kOemPlus, kCtrl | kShift, "", A::Larger},
    {"US", "Ctrl and -", sdl::kMinus, win::kOemMinus, kCtrl, "", A::Smaller},
    {"US", "Ctrl and - giving text all the same", sdl::kMinus, win::kOemMinus, kCtrl, "-",
     A::Smaller},
    {"US", "Ctrl and keypad +", sdl::kKeypadPlus, win::kAdd, kCtrl, "", A::Larger},
    {"US", "Ctrl and keypad -", sdl::kKeypadMinus, win::kSubtract, kCtrl, "", A::Smaller},
    {"US", "Ctrl and 0", sdl::kZero, win::kZero, kCtrl, "", A::AutomaticSize},
    {"US", "Ctrl and keypad 0", sdl::kKeypadZero, win::kNumpad0, kCtrl, "", A::AutomaticSize},
    {"US", "0", sdl::kZero, win::kZero, 0, "0", A::None},
    {"US", ": (Shift and ;)", sdl::kSemicolon, kWindowsSemicolon, kShift, ":", A::None},
    {"US", "M", sdl::kM, win::kM, 0, "m", A::ToggleMute},
    {"US", "Shift and M", sdl::kM, win::kM, kShift, "M", A::ToggleMute},
    {"US", "Ctrl and M", sdl::kM, win::kM, kCtrl, "", A::None},
    {"US", "F11", sdl::kF11, win::kF11, 0, "", A::ToggleFullscreen},
    {"US", "Alt and -", sdl::kMinus, win::kOemMinus, kAlt, "", A::None},
    {"US", "Alt and F11", sdl::kF11, win::kF11, kAlt, "", A::None},
    {"US", "Windows key and M", sdl::kM, win::kM, kWin, "m", A::None},
    {"US", "Windows key and +", sdl::kEquals, win::kOemPlus, kWin | kShift, "+", A::None},
    {"JP", "+ (Shift and ;)", sdl::kSemicolon, win::kOemPlus, kShift, "+", A::Louder},
    {"JP", ";", sdl::kSemicolon, win::kOemPlus, 0, ";", A::None},
    {"JP", "-", sdl::kMinus, win::kOemMinus, 0, "-", A::Quieter},
    {"JP", "= (Shift and -)", sdl::kMinus, win::kOemMinus, kShift, "=", A::None},
    {"JP", "Ctrl, Shift and ;", sdl::kSemicolon, win::kOemPlus, kCtrl | kShift, "", A::Larger},
    {"JP", "Ctrl and ;", sdl::kSemicolon, win::kOemPlus, kCtrl, "", A::Larger},
    {"JP", "Ctrl and -", sdl::kMinus, win::kOemMinus, kCtrl, "", A::Smaller},
    {"JP", "keypad +", sdl::kKeypadPlus, win::kAdd, 0, "+", A::Louder},
    {"JP", "Ctrl and 0", sdl::kZero, win::kZero, kCtrl, "", A::AutomaticSize},
    {"DE", "+ (a key of its own)", sdl::kPlus, win::kOemPlus, 0, "+", A::Louder},
    {"DE", "* (Shift and +)", sdl::kPlus, win::kOemPlus, kShift, "*", A::None},
    {"DE", "Ctrl and +", sdl::kPlus, win::kOemPlus, kCtrl, "", A::Larger},
    {"DE", "-", sdl::kMinus, win::kOemMinus, 0, "-", A::Quieter},
};

TEST(ComfortKeysTest, PlusAndMinusWorkOnEveryLayoutAndSystem) {
  for (const Press& p : kPresses) {
    EXPECT_EQ(OnSdl(p), p.action) << "SDL " << p.layout << " " << p.what;
    EXPECT_EQ(OnWindows(p), p.action) << "Windows " << p.layout << " " << p.what;
  }
}

// A key held down repeats its events; only the first press counts.
TEST(ComfortKeysTest, AHeldKeyActsOnce) {
  for (const Press& p : kPresses) {
    EXPECT_EQ(OnSdl(p, true), A::None) << "SDL " << p.layout << " " << p.what;
    EXPECT_EQ(OnWindows(p, true), A::None) << "Windows " << p.layout << " " << p.what;
  }
}

// Each side of a modifier counts on SDL, which reports the two apart.
TEST(ComfortKeysTest, EitherSideOfAModifierCounts) {
  struct Case {
    std::uint16_t sdlModifiers;
    std::uint8_t comfort;
  };
  const Case cases[] = {{0x0001, kShift},    {0x0002, kShift}, {0x0040, kCtrl}, {0x0080, kCtrl},
                        {0x0100, kAlt},      {0x0200, kAlt},   {0x0400, kWin},  {0x0800, kWin},
                        {0x1000 | 0x2000, 0}};  // Num and Caps Lock: nothing
  for (const Case& c : cases)
    EXPECT_EQ(SdlComfortModifiers(c.sdlModifiers), c.comfort) << std::hex << c.sdlModifiers;
}

}  // namespace
