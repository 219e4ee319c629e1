#pragma once
// How the page's input reaches the game, free of emscripten's headers so
// that tests drive the very rules the page uses.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/window/ComfortKeys.h"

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

// A key in the comfort keys' terms, by the browser's KeyboardEvent.key
// (the character it gives on the player's layout, or its name).
TComfortKeyName WebComfortKey(const std::string& key);
std::uint8_t WebComfortModifiers(bool shift, bool ctrl, bool alt, bool meta);
