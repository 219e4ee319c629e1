#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/web/WebInput.h"

namespace {

struct PressCase {
  const char* name;
  double x, y, shownWidth, shownHeight;
  std::optional<TPicturePixel> pixel;
};

class WebPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(WebPress, LandsOnThePixelUnderIt) {
  const PressCase c = GetParam();
  EXPECT_EQ(PressedPixel(c.x, c.y, c.shownWidth, c.shownHeight, 400, 300), c.pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebPress,
    ::testing::Values(
        PressCase{"AtItsOwnSize", 123.9, 45.2, 400, 300, TPicturePixel{123, 45}},
        // Twice the size: each picture pixel is a 2 x 2 block, as on the desktop.
        PressCase{"DoubledFirstBlock", 1.99, 1.99, 800, 600, TPicturePixel{0, 0}},
        PressCase{"DoubledSecondBlock", 2.0, 3.5, 800, 600, TPicturePixel{1, 1}},
        PressCase{"TripledLastPixel", 1199.5, 899.5, 1200, 900, TPicturePixel{399, 299}},
        // A phone in portrait shows it smaller than its own size.
        PressCase{"ShrunkMiddle", 180, 135, 360, 270, TPicturePixel{200, 150}},
        PressCase{"SmoothLastPixel", 549.9, 412.4, 550, 412.5, TPicturePixel{399, 299}},
        PressCase{"RightEdgeIsOutside", 800, 10, 800, 600, std::nullopt},
        PressCase{"BottomEdgeIsOutside", 10, 412.5, 550, 412.5, std::nullopt},
        PressCase{"LeftOfIt", -0.5, 10, 400, 300, std::nullopt},
        PressCase{"NothingShown", 0, 0, 0, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// The browser's key names through the one comfort key table: the sound
// keys by the character typed, F11 by its name, and nothing with Ctrl.
struct KeyCase {
  const char* key;
  bool shift, alt, repeat;
  TComfortAction action;
};

TEST(WebKeys, GoThroughTheComfortKeyTable) {
  const KeyCase cases[] = {
      {"m", false, false, false, TComfortAction::ToggleMute},
      {"M", true, false, false, TComfortAction::ToggleMute},
      {"+", true, false, false, TComfortAction::Louder},   // Shift and "=" on a US keyboard
      {"+", false, false, false, TComfortAction::Louder},  // a keypad's, or ";" in Japan
      {"-", false, false, false, TComfortAction::Quieter},
      {"F11", false, false, false, TComfortAction::ToggleFullscreen},
      {"F11", false, false, true, TComfortAction::None},
      {"m", false, false, true, TComfortAction::None},
      {"m", false, true, false, TComfortAction::None},
      {"=", false, false, false, TComfortAction::None},
      {"n", false, false, false, TComfortAction::None},
  };
  for (const KeyCase& c : cases) {
    const std::uint8_t modifiers = WebComfortModifiers(c.shift, false, c.alt, false);
    TComfortAction action = ComfortKeyAction({WebComfortKey(c.key), modifiers, c.repeat});
    if (action == TComfortAction::None && std::string(c.key).size() == 1)
      action = ComfortTextAction(c.key, modifiers, c.repeat);
    EXPECT_EQ(action, c.action) << c.key << " shift " << c.shift << " alt " << c.alt << " repeat "
                                << c.repeat;
  }
}

TEST(WebKeys, ModifiersInTheTablesTerms) {
  using namespace comfort_modifiers;
  EXPECT_EQ(WebComfortModifiers(false, false, false, false), 0);
  EXPECT_EQ(WebComfortModifiers(true, true, true, true), kShift | kCtrl | kAlt | kSystemKey);
  EXPECT_EQ(WebComfortModifiers(false, true, false, false), kCtrl);
}

}  // namespace
