/*
 * Turns the page's raw input into the game's terms: a press position on the shown picture becomes
 * a picture pixel, and a KeyboardEvent key with its modifier flags becomes a comfort key and a
 * modifier mask.
 */
#include "platform/web/WebInput.h"

#include <cmath>

#include "platform/classes/graphics/ViewPlacement.h"

std::optional<TPicturePixel> PressedPixel(double x, double y, double shownWidth, double shownHeight,
                                          int pictureWidth, int pictureHeight) {
  if (shownWidth <= 0 || shownHeight <= 0 || x < 0 || y < 0) return std::nullopt;
  // The whole-factor test takes the factor from the width and requires the height to match it. For
  // example, 800 x 600 shown for a 400 x 300 picture gives factor 2, so the desktop's placement is
  // used with that scale and no offset.
  const double factor = shownWidth / pictureWidth;
  const bool whole = factor >= 1 && factor == std::floor(factor) &&
                     shownHeight == factor * static_cast<double>(pictureHeight);
  TPicturePixel pixel{};
  if (whole) {
    if (!WindowToPicture({static_cast<int>(factor), 0, 0}, pictureWidth, pictureHeight,
                         static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), pixel.X,
                         pixel.Y))
      return std::nullopt;
    return pixel;
  }
  // Otherwise the press is scaled by proportion. For example, a 400-wide picture shown 500 wide,
  // pressed at x 250, gives 250 * 400 / 500 = pixel 200.
  pixel.X = static_cast<int>(std::floor(x * pictureWidth / shownWidth));
  pixel.Y = static_cast<int>(std::floor(y * pictureHeight / shownHeight));
  // A press on or past the right or bottom edge maps to the picture's size or more and is refused;
  // negative positions were already refused above.
  if (pixel.X >= pictureWidth || pixel.Y >= pictureHeight) return std::nullopt;
  return pixel;
}

TComfortKeyName WebComfortKey(const std::string& key) {
  if (key == "F11") return TComfortKeyName::F11;
  if (key == "m" || key == "M") return TComfortKeyName::M;
  if (key == "0") return TComfortKeyName::Zero;
  // Three key values count as the plus key, so the key that carries plus is recognised whatever
  // character the layout reports for it.
  if (key == "+" || key == "=" || key == ";") return TComfortKeyName::CarriesPlus;
  if (key == "-") return TComfortKeyName::CarriesMinus;
  return TComfortKeyName::Other;
}

std::uint8_t WebComfortModifiers(bool shift, bool ctrl, bool alt, bool meta) {
  using namespace comfort_modifiers;
  return static_cast<std::uint8_t>((shift ? kShift : 0) | (ctrl ? kCtrl : 0) | (alt ? kAlt : 0) |
                                   (meta ? kSystemKey : 0));
}
