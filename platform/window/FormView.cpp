/*
 * Maps between a form's picture and its window. The placement picks the factor, fixed in a window
 * and the fitting one in fullscreen. A press becomes the form's button-down message at picture
 * coordinates, or nothing when it falls outside the picture.
 */
#include "platform/window/FormView.h"

#include "platform/system/messages/WindowMessages.h"

TViewPlacement WindowViewPlacement(const TWindowView& view, int clientWidth, int clientHeight) {
  // clientWidth and clientHeight are the form's size here, and view's Width and Height are the
  // window's client area.
  const int scale = view.Fullscreen
                        ? FittingViewScale(clientWidth, clientHeight, view.Width, view.Height)
                        : view.WindowScale;
  return PlaceView(clientWidth, clientHeight, view.Width, view.Height, scale);
}

std::optional<TFormPress> MapFormPress(TPressButton button, int x, int y, const TWindowView& view,
                                       int clientWidth, int clientHeight) {
  TFormPress press{};
  switch (button) {
    case TPressButton::Left:
      press.Message = WM_LBUTTONDOWN;
      break;
    case TPressButton::Right:
      press.Message = WM_RBUTTONDOWN;
      break;
    case TPressButton::Middle:
      press.Message = WM_MBUTTONDOWN;
      break;
  }
  // The same placement the drawing uses is inverted, so a press lands on the pixel the player saw.
  if (!WindowToPicture(WindowViewPlacement(view, clientWidth, clientHeight), clientWidth,
                       clientHeight, x, y, press.X, press.Y))
    return std::nullopt;
  return press;
}
