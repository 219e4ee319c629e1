#pragma once
// The factor a form's window takes when it moves to a display of another
// DPI (or the display's DPI changes): the picture keeps about the size the
// player saw, as a whole factor (rounded to the nearest, a half upwards),
// no larger than the largest factor a window takes and than the new
// display's usable area holds with the frame at the new DPI; at least 1.
// Pure arithmetic, so it is checked without a screen.
#include "platform/classes/ComfortOps.h"

int ScaleForNewDpi(int scale, int oldDpi, int newDpi, const TViewFit& fit, int maxScale);
