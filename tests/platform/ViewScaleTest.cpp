#include <gtest/gtest.h>

#include <string>

#include "platform/classes/graphics/Graphics.h"
#include "platform/ViewScale.h"

namespace {

// The game's client area and the frame a fixed dialog border adds.
constexpr int kClientWidth = 403, kClientHeight = 304;
constexpr int kFrameWidth = 6, kFrameHeight = 25;

TEST(ViewScaleTest, DefaultFactorKeepsTheWholeWindowWithinTwoThirdsOfTheDesktop) {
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

TEST(ViewScaleTest, FullscreenTakesTheLargestFactorThatFitsAndCentresThePicture) {
  struct Case {
    int outputWidth, outputHeight, scale, left, top;
  };
  const Case cases[] = {
      {1920, 1080, 3, 355, 84},  // 1209 x 912
      {3840, 2160, 7, 509, 16},  // 2821 x 2128
      {800, 600, 1, 198, 148},  {403, 304, 1, 0, 0},
      {300, 200, 1, 0, 0},  // smaller than the picture: from the corner
  };
  for (const Case& c : cases) {
    const int scale = FittingViewScale(kClientWidth, kClientHeight, c.outputWidth, c.outputHeight);
    EXPECT_EQ(scale, c.scale) << c.outputWidth;
    const TViewPlacement place =
        PlaceView(kClientWidth, kClientHeight, c.outputWidth, c.outputHeight, scale);
    EXPECT_EQ(place, (TViewPlacement{c.scale, c.left, c.top})) << c.outputWidth;
  }
}

TColor PositionColour(int x, int y) {
  return RGB(x + 1, y + 1, 7);
}

// What the player sees under the pointer is the picture pixel a press there
// is given to, and the black border takes no press: for every window pixel
// of several placements, drawing and mapping agree.
TEST(ViewScaleTest, DrawingAndPressMappingAgreeOnEveryWindowPixel) {
  constexpr int kWidth = 5, kHeight = 3;
  TBitmap picture;
  picture.SetSize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) picture.SetPixel(x, y, PositionColour(x, y));
  struct Case {
    int outputWidth, outputHeight, scale;
  };
  const Case cases[] = {{5, 3, 1}, {10, 6, 2}, {15, 9, 3}, {20, 12, 4}, {23, 14, 4}, {16, 13, 3}};
  for (const Case& c : cases) {
    const TViewPlacement place = PlaceView(kWidth, kHeight, c.outputWidth, c.outputHeight, c.scale);
    TBitmap output;
    output.SetSize(c.outputWidth, c.outputHeight);
    DrawPlacedPicture(picture, place, output);
    int onPicture = 0;
    for (int y = 0; y < c.outputHeight; ++y) {
      for (int x = 0; x < c.outputWidth; ++x) {
        const std::string at = std::to_string(c.scale) + " at " + std::to_string(x) + "," +
                               std::to_string(y) + " on " + std::to_string(c.outputWidth);
        int px = -1, py = -1;
        if (WindowToPicture(place, kWidth, kHeight, x, y, px, py)) {
          EXPECT_EQ(output.Pixel(x, y), PositionColour(px, py)) << at;
          ++onPicture;
        } else {
          EXPECT_EQ(output.Pixel(x, y), RGB(0, 0, 0)) << at;
        }
      }
    }
    EXPECT_EQ(onPicture, kWidth * kHeight * c.scale * c.scale) << c.outputWidth;
  }
}

}  // namespace
