#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/classes/graphics/Graphics.h"
#include "platform/classes/graphics/ViewPlacement.h"

namespace {

// The game's client area.
constexpr int kClientWidth = 403, kClientHeight = 304;

TEST(ViewPlacementTest, FullscreenTakesTheLargestFactorThatFitsAndCentresThePicture) {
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
TEST(ViewPlacementTest, DrawingAndPressMappingAgreeOnEveryWindowPixel) {
  constexpr int kWidth = 5, kHeight = 3;
  TBitmap picture;
  picture.SetSize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) picture.SetPixel(x, y, PositionColour(x, y));
  struct Case {
    int outputWidth, outputHeight, scale;
  };
  // The last four are narrower or lower than the enlarged picture: it is
  // drawn from the corner and its last pixels' blocks are cut where the
  // window ends.
  const Case cases[] = {{5, 3, 1},   {10, 6, 2}, {15, 9, 3}, {20, 12, 4}, {23, 14, 4},
                        {16, 13, 3}, {13, 9, 3}, {14, 7, 3}, {7, 5, 2},   {18, 12, 4}};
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
    const int shownWidth = std::min(kWidth * c.scale, c.outputWidth);
    const int shownHeight = std::min(kHeight * c.scale, c.outputHeight);
    EXPECT_EQ(onPicture, shownWidth * shownHeight) << c.outputWidth;
  }
}

}  // namespace
