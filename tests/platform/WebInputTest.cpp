#include <gtest/gtest.h>

#include <optional>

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

struct KeyCase {
  const char* key;
  bool ctrl, alt, meta, repeat;
  TComfortAction action;
};

TEST(WebKeys, SoundKeysFollowTheCharacterTyped) {
  const KeyCase cases[] = {
      {"m", false, false, false, false, TComfortAction::ToggleMute},
      {"M", false, false, false, false, TComfortAction::ToggleMute},
      {"+", false, false, false, false, TComfortAction::Louder},
      {"-", false, false, false, false, TComfortAction::Quieter},
      // Ctrl with plus or minus is the browser's zoom, and held keys do not repeat.
      {"+", true, false, false, false, TComfortAction::None},
      {"-", true, false, false, false, TComfortAction::None},
      {"m", false, true, false, false, TComfortAction::None},
      {"m", false, false, true, false, TComfortAction::None},
      {"m", false, false, false, true, TComfortAction::None},
      {"=", false, false, false, false, TComfortAction::None},
      {"n", false, false, false, false, TComfortAction::None},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(WebKeyAction(c.key, c.ctrl, c.alt, c.meta, c.repeat), c.action)
        << c.key << " ctrl " << c.ctrl << " alt " << c.alt << " meta " << c.meta << " repeat "
        << c.repeat;
}

}  // namespace
