/*
 * Turns an SDL mouse press into a press on the form: the button picks its WM_ message, and the
 * window point is mapped back through SdlViewPlacement, the placement the windows draw with, so a
 * press lands on the pixel it was shown over.
 */
#include "platform/sdl/SdlPressMapping.h"

#include <SDL.h>

#include "platform/system/messages/WindowMessages.h"

// The header's own numbers stand in for SDL's so it needs no SDL headers; if SDL ever disagreed,
// the build fails here.
static_assert(kSdlButtonLeft == SDL_BUTTON_LEFT && kSdlButtonMiddle == SDL_BUTTON_MIDDLE &&
              kSdlButtonRight == SDL_BUTTON_RIGHT);

TViewPlacement SdlViewPlacement(const TSdlWindowView& view, int clientWidth, int clientHeight) {
  // Fullscreen takes the largest whole factor that fits the client area; a window keeps the factor
  // it was given.
  const int scale = view.Fullscreen
                        ? FittingViewScale(clientWidth, clientHeight, view.Width, view.Height)
                        : view.WindowScale;
  return PlaceView(clientWidth, clientHeight, view.Width, view.Height, scale);
}

std::optional<TFormPress> MapSdlPress(std::uint8_t button, int x, int y, const TSdlWindowView& view,
                                      int clientWidth, int clientHeight) {
  TFormPress press{};
  switch (button) {
    case kSdlButtonLeft:
      press.Message = WM_LBUTTONDOWN;
      break;
    case kSdlButtonRight:
      press.Message = WM_RBUTTONDOWN;
      break;
    case kSdlButtonMiddle:
      press.Message = WM_MBUTTONDOWN;
      break;
    default:
      return std::nullopt;
  }
  // False for a point on the border outside the picture, which gives no press; otherwise the
  // form's coordinates are written straight into press.
  if (!WindowToPicture(SdlViewPlacement(view, clientWidth, clientHeight), clientWidth, clientHeight,
                       x, y, press.X, press.Y))
    return std::nullopt;
  return press;
}
