#include "platform/web/WebPicture.h"

#include <algorithm>

namespace {

// 0x00RRGGBB as the canvas's R, G, B, A bytes, read as one little-endian
// word (WebAssembly's byte order).
std::uint32_t CanvasWord(TColor color) {
  return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

}  // namespace

TChangedBox TShownPicture::Take(const TBitmap& picture, int width, int height) {
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    // No word is ever 0 (alpha is opaque): every pixel counts as changed.
    words_.assign(static_cast<std::size_t>(width) * height, 0);
  }
  TChangedBox box{width, height, 0, 0};
  std::uint32_t* shown = words_.data();
  for (int y = 0; y < height; ++y, shown += width) {
    const TColor* from = picture.Row(y);
    int first = width, last = -1;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t word = CanvasWord(from[x]);
      if (shown[x] == word) continue;
      shown[x] = word;
      first = std::min(first, x);
      last = x;
    }
    if (last < 0) continue;
    box.Left = std::min(box.Left, first);
    box.Right = std::max(box.Right, last + 1);
    box.Top = std::min(box.Top, y);
    box.Bottom = y + 1;
  }
  if (box.Empty()) return {};
  return box;
}
