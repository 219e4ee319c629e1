#pragma once
// How the page's input reaches the game, free of emscripten's headers so
// that tests drive the very rules the page uses.
#include <optional>
#include <string>

#include "platform/classes/ComfortOps.h"

struct TPicturePixel {
  int X, Y;
  bool operator==(const TPicturePixel&) const = default;
};

// The picture pixel under a press at (x, y) in CSS pixels on the picture
// as the page shows it (shownWidth x shownHeight); nothing outside it.
// Shown at a whole factor it is the desktop's own placement; shown smooth,
// the same proportion.
std::optional<TPicturePixel> PressedPixel(double x, double y, double shownWidth, double shownHeight,
                                          int pictureWidth, int pictureHeight);

// A key typed on the page (its character, as the browser's KeyboardEvent
// gives it) and the modifiers held. The page's size is the browser's (its
// zoom keys stay its own), so only the sound keys are the game's; F11 the
// page handles itself, within the key's own handler as fullscreen needs.
TComfortAction WebKeyAction(const std::string& key, bool ctrl, bool alt, bool meta, bool repeat);
