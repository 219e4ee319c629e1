/*
 * Both functions try each factor from kMaxViewScale down to kMinViewScale + 1 and take the first
 * whose framed size fits; kMinViewScale itself is the untested fallback. Sizes are widened to long
 * long so large factors cannot overflow.
 */
#include "options/WindowScale.h"

int DefaultViewScale(int clientWidth, int clientHeight, int frameWidth, int frameHeight,
                     int usableWidth, int usableHeight) {
  for (int scale = kMaxViewScale; scale > kMinViewScale; --scale) {
    // Compared as 3 * window <= 2 * usable, so no rounding creeps in.
    const long long width = static_cast<long long>(clientWidth) * scale + frameWidth;
    const long long height = static_cast<long long>(clientHeight) * scale + frameHeight;
    // Client 320x240, no frame, usable 1920x1080: factor 4 gives a height of 960 and 2880 > 2160,
    // while factor 3 gives 720 and 2160 <= 2160, so 3.
    if (3 * width <= 2LL * usableWidth && 3 * height <= 2LL * usableHeight) return scale;
  }
  return kMinViewScale;
}

int LargestFittingViewScale(int clientWidth, int clientHeight, int frameWidth, int frameHeight,
                            int usableWidth, int usableHeight) {
  if (usableWidth <= 0 || usableHeight <= 0) return kMaxViewScale;
  for (int scale = kMaxViewScale; scale > kMinViewScale; --scale) {
    const long long width = static_cast<long long>(clientWidth) * scale + frameWidth;
    const long long height = static_cast<long long>(clientHeight) * scale + frameHeight;
    if (width <= usableWidth && height <= usableHeight) return scale;
  }
  return kMinViewScale;
}
