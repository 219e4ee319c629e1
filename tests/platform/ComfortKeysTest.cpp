// The comfort keys as players on a US and on a Japanese keyboard press
// them: each press is the key event SDL gives (its key code is the key's
// unshifted character) followed by the text it types, if any.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/SdlComfortKeys.h"

namespace {

using namespace sdl_keys;
using A = TComfortAction;

struct Press {
  const char* layout;
  const char* what;
  std::int32_t key;
  std::uint16_t modifiers;
  const char* text;  // what the key types; "" for none (Ctrl gives none)
  A action;          // what the key and its text do together
};

// Both events of a press, as the window takes them: at most one acts.
A ActionOf(const Press& p, bool repeat = false) {
  const A byKey = ComfortKeyAction({p.key, p.modifiers, repeat});
  const A byText = ComfortTextAction(p.text, p.modifiers, repeat);
  EXPECT_TRUE(byKey == A::None || byText == A::None) << p.layout << " " << p.what << ": twice";
  return byKey != A::None ? byKey : byText;
}

const Press kPresses[] = {
    {"US", "+ (Shift and =)", kEquals, kShift, "+", A::Louder},
    {"US", "=", kEquals, 0, "=", A::None},
    {"US", "-", kMinus, 0, "-", A::Quieter},
    {"US", "_ (Shift and -)", kMinus, kShift, "_", A::None},
    {"US", "keypad +", kKeypadPlus, 0, "+", A::Louder},
    {"US", "keypad -", kKeypadMinus, 0, "-", A::Quieter},
    {"US", "Ctrl and =", kEquals, kCtrl, "", A::Larger},
    {"US", "Ctrl, Shift and =", kEquals, kCtrl | kShift, "", A::Larger},
    {"US", "Ctrl and -", kMinus, kCtrl, "", A::Smaller},
    {"US", "Ctrl and - giving text all the same", kMinus, kCtrl, "-", A::Smaller},
    {"US", "Ctrl and keypad +", kKeypadPlus, kCtrl, "", A::Larger},
    {"US", "Ctrl and 0", kZero, kCtrl, "", A::AutomaticSize},
    {"US", "Ctrl and keypad 0", kKeypadZero, kCtrl, "", A::AutomaticSize},
    {"US", "0", kZero, 0, "0", A::None},
    {"US", ": (Shift and ;)", kSemicolon, kShift, ":", A::None},
    {"US", "M", kM, 0, "m", A::ToggleMute},
    {"US", "Ctrl and M", kM, kCtrl, "", A::None},
    {"US", "F11", kF11, 0, "", A::ToggleFullscreen},
    {"US", "Alt and -", kMinus, kAlt, "", A::None},
    {"JP", "+ (Shift and ;)", kSemicolon, kShift, "+", A::Louder},
    {"JP", ";", kSemicolon, 0, ";", A::None},
    {"JP", "-", kMinus, 0, "-", A::Quieter},
    {"JP", "= (Shift and -)", kMinus, kShift, "=", A::None},
    {"JP", "Ctrl, Shift and ;", kSemicolon, kCtrl | kShift, "", A::Larger},
    {"JP", "Ctrl and ;", kSemicolon, kCtrl, "", A::Larger},
    {"JP", "Ctrl and -", kMinus, kCtrl, "", A::Smaller},
    {"JP", "keypad +", kKeypadPlus, 0, "+", A::Louder},
    {"JP", "Ctrl and 0", kZero, kCtrl, "", A::AutomaticSize},
};

TEST(ComfortKeysTest, PlusAndMinusWorkOnUsAndJapaneseKeyboards) {
  for (const Press& p : kPresses) EXPECT_EQ(ActionOf(p), p.action) << p.layout << " " << p.what;
}

// A key held down repeats its events; only the first press counts.
TEST(ComfortKeysTest, AHeldKeyActsOnce) {
  for (const Press& p : kPresses)
    EXPECT_EQ(ActionOf(p, true), A::None) << p.layout << " " << p.what;
}

}  // namespace
