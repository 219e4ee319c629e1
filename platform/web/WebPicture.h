#pragma once
// The picture the page shows, kept as the canvas's RGBA bytes, and what of
// it a new frame changes: the game draws up to twice per 20 ms tick, and the
// page puts on the canvas only what changed (nothing for the same picture).
#include <cstdint>
#include <vector>

#include "platform/classes/graphics/Graphics.h"

// A box of changed pixels, right and bottom edges excluded.
struct TChangedBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TChangedBox&) const = default;
};

class TShownPicture {
 public:
  // Takes the top-left width x height of picture (which must hold them):
  // the box of the pixels that differ from the last one taken, all of it
  // when the size changed.
  TChangedBox Take(const TBitmap& picture, int width, int height);

  // The picture as R, G, B, A bytes, row by row.
  const std::uint8_t* Rgba() const { return reinterpret_cast<const std::uint8_t*>(words_.data()); }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::vector<std::uint32_t> words_;
  int width_ = 0, height_ = 0;
};
