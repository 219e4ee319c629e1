#include <gtest/gtest.h>

#include "options/WindowScale.h"

namespace {

// The game's client area and the frame a fixed dialog border adds.
constexpr int kClientWidth = 403, kClientHeight = 304;
constexpr int kFrameWidth = 6, kFrameHeight = 25;

TEST(WindowScaleTest, DefaultFactorKeepsTheWholeWindowWithinTwoThirdsOfTheDesktop) {
  struct Case {
    int usableWidth, usableHeight, scale;
  };
  const Case cases[] = {
      {800, 600, 1},      // today's window, unchanged
      {640, 480, 1},      // even too small for factor 1: never below it
      {1280, 1024, 2},    // factor 3 would be 1215 wide, over 853
      {1920, 1080, 2},    // factor 3 would be 937 high, over 720
      {1920, 1040, 2},    // a panel takes some height
      {2560, 1440, 3},    // 1215 x 937 within 1706 x 960
      {2560, 1400, 2},    // 937 > 933.3: just over two thirds
      {3840, 2160, 4},    // 1618 x 1241 within 2560 x 1440
      {10000, 10000, 4},  // never above 4 in a window
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultViewScale(kClientWidth, kClientHeight, kFrameWidth, kFrameHeight,
                               c.usableWidth, c.usableHeight),
              c.scale)
        << c.usableWidth << "x" << c.usableHeight;
  }
  // Exactly two thirds counts as within: 3 * (400 * 2 + 0) = 2 * 1200.
  EXPECT_EQ(DefaultViewScale(400, 300, 0, 0, 1200, 900), 2);
  EXPECT_EQ(DefaultViewScale(400, 300, 0, 0, 1199, 900), 1);
}

}  // namespace
