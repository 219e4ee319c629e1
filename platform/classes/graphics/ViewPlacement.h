#pragma once
// Where the picture area sits on a window that shows it enlarged: a whole
// factor (nearest pixel, so it stays crisp) and the offset of its top-left
// corner, with black around it when the window is larger (fullscreen).
// Pure arithmetic, so it is checked without a screen.

struct TViewPlacement {
  int Scale = 1;  // window pixels per picture pixel, each way
  int Left = 0;   // the picture's top-left corner, in window pixels
  int Top = 0;
  bool operator==(const TViewPlacement&) const = default;
};

// The largest whole factor at which the picture fits the output; at least 1.
int FittingViewScale(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);

// The picture at the given factor, centred on the output (placed at the
// top-left corner when it does not fit).
TViewPlacement PlaceView(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight,
                         int scale);

// The picture pixel under window pixel (x, y); false when the window pixel
// lies outside the picture (on the black border).
bool WindowToPicture(const TViewPlacement& place, int pictureWidth, int pictureHeight, int x, int y,
                     int& pictureX, int& pictureY);

class TBitmap;
// Fills output (already sized to the window) with black and draws the
// picture on it as the placement says, each pixel a Scale x Scale block.
void DrawPlacedPicture(const TBitmap& picture, const TViewPlacement& place, TBitmap& output);
