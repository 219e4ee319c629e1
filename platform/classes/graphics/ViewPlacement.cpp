/*
 * Fits the picture into a window at a whole-number scale, centres it, maps window pixels back to
 * picture pixels and paints the enlarged picture with a black border. FittingViewScale picks the
 * factor and PlaceView turns it into a placement. WindowToPicture and DrawPlacedPicture both read
 * that same placement, so a click lands on the pixel drawn under it.
 */
#include "platform/classes/graphics/ViewPlacement.h"

#include <algorithm>

#include "platform/classes/graphics/Graphics.h"

int FittingViewScale(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
  // For a 320 x 240 picture on 1000 x 700 this gives min(3, 2) = 2. An output smaller than the
  // picture gives 0, which is raised to 1.
  return std::max(1, std::min(outputWidth / pictureWidth, outputHeight / pictureHeight));
}

TViewPlacement PlaceView(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight,
                         int scale) {
  TViewPlacement place;
  place.Scale = std::max(1, scale);
  // For an output 1000 wide at scale 2: (1000 - 640) / 2 = 180. A picture wider than the output
  // gives a negative value, clamped to 0, so it starts at the left edge.
  place.Left = std::max(0, (outputWidth - pictureWidth * place.Scale) / 2);
  place.Top = std::max(0, (outputHeight - pictureHeight * place.Scale) / 2);
  return place;
}

bool WindowToPicture(const TViewPlacement& place, int pictureWidth, int pictureHeight, int x, int y,
                     int& pictureX, int& pictureY) {
  const int dx = x - place.Left, dy = y - place.Top;
  // Checked before dividing, because truncating division would map dx = -1 to picture column 0.
  if (dx < 0 || dy < 0) return false;
  // With Scale 2 and Left 180, window x = 185 gives dx = 5 and picture column 2.
  pictureX = dx / place.Scale;
  pictureY = dy / place.Scale;
  return pictureX < pictureWidth && pictureY < pictureHeight;
}

void DrawPlacedPicture(const TBitmap& picture, const TViewPlacement& place, TBitmap& output) {
  constexpr TColor kBlack = RGB(0, 0, 0);
  const int scale = std::max(1, place.Scale);
  const int left = std::clamp(place.Left, 0, output.Width());
  const int top = std::clamp(place.Top, 0, output.Height());
  // The visible part of the enlarged picture, cut where the output ends; the clamped left and top
  // keep these non-negative.
  const int width = std::min(picture.Width() * scale, output.Width() - left);
  const int height = std::min(picture.Height() * scale, output.Height() - top);
  for (int y = 0; y < output.Height(); ++y) {
    TColor* row = output.Row(y);
    const int pictureRow = y - top;
    // A row that is not the first of its block repeats the row above. That row belongs to the same
    // picture row and was drawn on the previous pass.
    if (pictureRow < 0 || pictureRow >= height) {
      std::fill(row, row + output.Width(), kBlack);
    } else if (pictureRow % scale != 0) {
      // The same picture row as the line above.
      std::copy(output.Row(y - 1), output.Row(y - 1) + output.Width(), row);
    } else {
      std::fill(row, row + left, kBlack);
      // Each picture pixel becomes a run of scale window pixels; the last
      // run is cut where the output ends.
      const TColor* source = picture.Row(pictureRow / scale);
      TColor* out = row + left;
      // x steps one picture pixel (scale window pixels) at a time; std::min shortens the last
      // block.
      for (int x = 0; x < width; x += scale)
        std::fill_n(out + x, std::min(scale, width - x), *source++);
      std::fill(row + left + width, row + output.Width(), kBlack);
    }
  }
  // The version bump tells the screen to show the output again.
  output.Touch();
}
