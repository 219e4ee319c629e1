/*
 * Checks TShownPicture, which copies the top-left part of a bitmap into canvas bytes of red,
 * green, blue and an opaque alpha, and whose Take reports the box changed since the previous Take.
 * The first Take and any new size report the whole area, and an unchanged picture reports an empty
 * box.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/web/WebPicture.h"

namespace {

// A bitmap of one colour, which each case then changes pixel by pixel.
struct Picture {
  TBitmap bitmap;
  Picture(int width, int height, TColor color) {
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, color);
  }
};

TEST(WebShownPicture, TakesTheTopLeftAsCanvasBytes) {
  Picture picture(6, 4, RGB(1, 2, 3));
  picture.bitmap.SetPixel(1, 2, RGB(0xAB, 0xCD, 0xEF));
  picture.bitmap.SetPixel(5, 0, RGB(9, 9, 9));  // beyond what is shown
  TShownPicture shown;
  EXPECT_EQ(shown.Take(picture.bitmap, 5, 3), (TChangedBox{0, 0, 5, 3}));
  ASSERT_EQ(shown.Width(), 5);
  ASSERT_EQ(shown.Height(), 3);
  const std::uint8_t* rgba = shown.Rgba();
  const std::uint8_t expected[] = {0xAB, 0xCD, 0xEF, 0xFF};
  // Pixel (1, 2) of a 5-wide picture is entry 2 * 5 + 1 = 11, so its four bytes start at byte 44.
  EXPECT_EQ(std::memcmp(rgba + (2 * 5 + 1) * 4, expected, 4), 0);
  const std::uint8_t plain[] = {1, 2, 3, 0xFF};
  EXPECT_EQ(std::memcmp(rgba + 4 * 4, plain, 4), 0);
}

// What the page must redraw after the first picture: only the box round
// what changed; nothing when nothing did, also for a black picture, whose
// bytes are not those of a fresh buffer.
TEST(WebShownPicture, BoxesWhatChangedSinceTheLastPicture) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;
    TChangedBox box;
  };
  // The box's last two values lie one past the change: a pixel at (3, 2) gives {3, 2, 4, 3}, and
  // pixels at (0, 4) and (7, 1) give {0, 1, 8, 5}.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one pixel", {{3, 2}}, {3, 2, 4, 3}},
      {"two corners", {{0, 4}, {7, 1}}, {0, 1, 8, 5}},
      {"first and last", {{0, 0}, {7, 5}}, {0, 0, 8, 6}},
  };
  for (const Case& c : cases) {
    Picture picture(8, 6, RGB(0, 0, 0));
    TShownPicture shown;
    EXPECT_EQ(shown.Take(picture.bitmap, 8, 6), (TChangedBox{0, 0, 8, 6})) << c.name;
    for (auto [x, y] : c.changed) picture.bitmap.SetPixel(x, y, RGB(0, 0, 1));
    EXPECT_EQ(shown.Take(picture.bitmap, 8, 6), c.box) << c.name;
    // The third Take compares against the second one, so a repeat reports nothing.
    EXPECT_EQ(shown.Take(picture.bitmap, 8, 6), TChangedBox{}) << c.name << ", again";
  }
}

TEST(WebShownPicture, ANewSizeIsChangedWhole) {
  Picture picture(8, 6, RGB(5, 5, 5));
  TShownPicture shown;
  shown.Take(picture.bitmap, 8, 6);
  // Only the width shrinks and the kept pixels are equal, yet the whole 4 x 6 area is reported.
  EXPECT_EQ(shown.Take(picture.bitmap, 4, 6), (TChangedBox{0, 0, 4, 6}));
  EXPECT_EQ(shown.Take(picture.bitmap, 4, 6), TChangedBox{});
}

}  // namespace
