/*
 * Composes frames by copying pictures into the back buffer and the back buffer onto the screen.
 * Each copy except FullCopy draws four fresh values through DrawJitter, so each call advances the
 * game's random generator by four draws.
 */
#include "game/Frame.h"

#include "platform/classes/Random.h"

namespace {

struct TJitter {
  int a, b, c, d;
};

// Left, top, right, bottom, each 0 .. most; drawn in that order.
TJitter DrawJitter(int most) {
  TJitter j{};
  j.a = Random(most + 1);
  j.b = Random(most + 1);
  j.c = Random(most + 1);
  j.d = Random(most + 1);
  return j;
}

}  // namespace

void HalfCopy(TBitmap& back, const TBitmap& picture, int halfLeft) {
  const TJitter j = DrawJitter(4);
  back.Canvas().CopyRect({halfLeft, 0, halfLeft + kHalfWidth, kAreaHeight}, picture.Canvas(),
                         {j.a, j.b, kHalfWidth - j.c, kAreaHeight - j.d});
}

void FullCopy(TBitmap& back, const TBitmap& picture) {
  const TRect whole{0, 0, kAreaWidth, kAreaHeight};
  back.Canvas().CopyRect(whole, picture.Canvas(), whole);
}

void DrawTitleBanner(TBitmap& back, const TBitmap& banner) {
  const TJitter j = DrawJitter(9);
  // With no jitter the banner fills x 69 to 331 and y 128 to 189, exactly 262 x 61; with 9 on
  // every side it grows to 280 x 79.
  back.Canvas().CopyRect({69 - j.a, 128 - j.b, 331 + j.c, 189 + j.d}, banner.Canvas(),
                         {0, 0, 262, 61});
}

void ShakeCopyOnto(TBitmap& screen, const TBitmap& back) {
  const TJitter j = DrawJitter(4);
  screen.Canvas().CopyRect({-j.a, -j.b, kAreaWidth + j.c, kAreaHeight + j.d}, back.Canvas(),
                           {0, 0, kAreaWidth, kAreaHeight});
}
