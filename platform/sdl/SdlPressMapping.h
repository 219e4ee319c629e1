#pragma once
// How the SDL windows place the picture and turn a mouse press on the
// window into a press on the form. Kept free of SDL's headers, so that the
// game's tests drive the very mapping the program uses.
#include <cstdint>
#include <optional>

#include "platform/classes/graphics/ViewPlacement.h"

// SDL's numbers for the mouse buttons (checked against SDL_mouse.h).
enum TSdlButton : std::uint8_t { kSdlButtonLeft = 1, kSdlButtonMiddle = 2, kSdlButtonRight = 3 };

struct TSdlWindowView {
  int Width = 0, Height = 0;  // the window's size now
  int WindowScale = 1;        // the factor when not fullscreen
  bool Fullscreen = false;    // then the largest factor that fits
};

TViewPlacement SdlViewPlacement(const TSdlWindowView& view, int clientWidth, int clientHeight);

struct TFormPress {
  std::uint32_t Message;  // WM_LBUTTONDOWN and the like
  int X, Y;               // in the form's client area
};

// Nothing for a button the form has no message for, or a press on the
// black border around the picture.
std::optional<TFormPress> MapSdlPress(std::uint8_t button, int x, int y, const TSdlWindowView& view,
                                      int clientWidth, int clientHeight);
