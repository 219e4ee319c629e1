// The factor the game's window takes when it is moved to a monitor of
// another scale: the picture keeps about the size the player saw, never
// larger than the new monitor's usable area holds.
#include <gtest/gtest.h>

#include "platform/window/DpiScale.h"

namespace {

// The game's client area; a frame as Windows 10 draws one at 96, 144 and
// 192 DPI.
constexpr int kWidth = 404, kHeight = 304, kMax = 4;

TViewFit Monitor(int usableWidth, int usableHeight, int dpi) {
  const int frameWidth = 16 * dpi / 96, frameHeight = 39 * dpi / 96;
  return {kWidth, kHeight, frameWidth, frameHeight, usableWidth, usableHeight};
}

TEST(DpiScaleTest, ThePictureKeepsItsSizeAcrossMonitors) {
  struct Case {
    const char* what;
    int scale, oldDpi, newDpi;
    TViewFit there;
    int expected;
  };
  const TViewFit large = Monitor(3840, 2100, 192);
  const Case cases[] = {
      {"100 % to 200 %", 1, 96, 192, large, 2},
      {"200 % to 100 %", 2, 192, 96, Monitor(1920, 1040, 96), 1},
      {"factor 2, 100 % to 150 %", 2, 96, 144, large, 3},
      {"factor 3, 150 % to 100 %", 3, 144, 96, Monitor(2560, 1400, 96), 2},
      {"100 % to 125 %: 1.25 rounds down", 1, 96, 120, large, 1},
      {"factor 2, 100 % to 125 %: 2.5 rounds up", 2, 96, 120, large, 3},
      {"factor 3, 125 % to 100 %: 2.4 rounds down", 3, 120, 96, large, 2},
      {"100 % to 150 %: 1.5 rounds up", 1, 96, 144, large, 2},
      {"the same scale", 3, 144, 144, large, 3},
      {"300 % to 100 %: never below 1", 1, 288, 96, Monitor(1920, 1040, 96), 1},
      {"never above the largest window factor", 3, 96, 192, large, kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleForNewDpi(c.scale, c.oldDpi, c.newDpi, c.there, kMax), c.expected) << c.what;
}

// A small monitor of a high scale (a 1920 x 1080 laptop at 200 %) cannot
// hold the doubled window: the largest factor that fits, frame included.
TEST(DpiScaleTest, TheWindowFitsTheNewMonitor) {
  struct Case {
    const char* what;
    int scale, oldDpi, newDpi;
    TViewFit there;
    int expected;
  };
  const Case cases[] = {
      // 404 * 3 + 32 = 1244 fits 1920, 304 * 3 + 78 = 990 fits 1032; 4 does not.
      {"factor 2 to 200 % on 1920 x 1032", 2, 96, 192, Monitor(1920, 1032, 192), 3},
      // 304 * 3 + 78 = 990 is one row more than 989.
      {"one row short", 2, 96, 192, Monitor(1920, 989, 192), 2},
      {"exactly fits", 2, 96, 192, Monitor(1920, 990, 192), 3},
      {"nothing fits: still 1", 2, 96, 192, Monitor(300, 200, 192), 1},
      {"no usable area known: only the largest factor", 2, 96, 192, Monitor(0, 0, 192), kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleForNewDpi(c.scale, c.oldDpi, c.newDpi, c.there, kMax), c.expected) << c.what;
}

// A DPI the system did not give (0, from a failed query) changes nothing.
TEST(DpiScaleTest, AnUnknownDpiKeepsTheFactor) {
  const TViewFit there = Monitor(3840, 2100, 192);
  EXPECT_EQ(ScaleForNewDpi(2, 0, 192, there, kMax), 2);
  EXPECT_EQ(ScaleForNewDpi(2, 96, 0, there, kMax), 2);
}

}  // namespace
