#pragma once
// How a form's window places the picture and turns a mouse press on the
// window into a press on the form, on every system. Pure arithmetic, so the
// game's tests drive the very mapping the program uses.
#include <cstdint>
#include <optional>

#include "platform/classes/graphics/ViewPlacement.h"

enum class TPressButton { Left, Right, Middle };

struct TWindowView {
  int Width = 0, Height = 0;  // the window's client area now
  int WindowScale = 1;        // the factor when not fullscreen
  bool Fullscreen = false;    // then the largest factor that fits
};

TViewPlacement WindowViewPlacement(const TWindowView& view, int clientWidth, int clientHeight);

struct TFormPress {
  std::uint32_t Message;  // WM_LBUTTONDOWN and the like
  int X, Y;               // in the form's client area
};

// Nothing for a press on the black border around the picture.
std::optional<TFormPress> MapFormPress(TPressButton button, int x, int y, const TWindowView& view,
                                       int clientWidth, int clientHeight);
