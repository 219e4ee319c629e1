/*
 * Computes a form window's factor after a DPI change by scaling it with the DPI ratio and clamping
 * it between 1 and the smallest of the allowed and fitting limits.
 */
#include "platform/window/DpiScale.h"

#include <algorithm>

#include "platform/classes/graphics/ViewPlacement.h"

int ScaleForNewDpi(int scale, int oldDpi, int newDpi, const TViewFit& fit, int maxScale) {
  int largest = std::max(1, maxScale);
  // No usable area known: no limit but the largest factor.
  if (fit.UsableWidth > 0 && fit.UsableHeight > 0)
    largest = std::min(largest, FittingViewScale(fit.ClientWidth, fit.ClientHeight,
                                                 fit.UsableWidth - fit.FrameWidth,
                                                 fit.UsableHeight - fit.FrameHeight));
  long long wanted = scale;
  // Rounds scale*newDpi/oldDpi to the nearest, halves upward: factor 3 going from 96 to 144 DPI
  // gives (864+96)/192 = 5.
  if (oldDpi > 0 && newDpi > 0) wanted = (2LL * scale * newDpi + oldDpi) / (2LL * oldDpi);
  return static_cast<int>(std::clamp<long long>(wanted, 1, largest));
}
