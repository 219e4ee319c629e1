#pragma once
// What each system adds to the form window (FormWindow.h): a top-level
// window whose client area shows a picture, the desktop's measures, and
// whether one of its dialogs is up. Everything the back ends do alike is in
// the form window itself.
#include <memory>
#include <string>

class TBitmap;
class TFormWindow;

// What a window's frame adds around its client area, and the usable area
// (less panels and docks) of the display it is on, in pixels.
struct TDesktopRoom {
  int FrameWidth = 0, FrameHeight = 0;
  int UsableWidth = 0, UsableHeight = 0;
};

class TSystemWindow {
 public:
  virtual ~TSystemWindow() = default;
  virtual void SetTitle(const std::string& title) = 0;
  // Ignored in fullscreen, where the client area is the whole display.
  virtual void SetClientSize(int width, int height) = 0;
  virtual void GetClientSize(int& width, int& height) const = 0;
  // The desktop's own mode (no mode switch); false when it could not change.
  virtual bool SetFullscreen(bool on) = 0;
  // Puts the picture (exactly the client area's size) on the window, which
  // the system's dialogs then take as the main one, shown at this factor.
  virtual void Show(const TBitmap& picture, int scale) = 0;
  virtual TDesktopRoom Room() const = 0;
};

struct TWindowRequest {
  std::string Title;
  int ClientWidth = 0, ClientHeight = 0;
  bool Centred = false;   // on the display, else where the system puts it
  bool Sizeable = false;  // the player may drag its edges
};

struct TWindowSystem {
  // The room on the display a window opens on, before any is open.
  TDesktopRoom (*OpeningRoom)();
  // The new window reports what the player does to owner; null with the
  // system's reason in error when none could be made.
  std::unique_ptr<TSystemWindow> (*Open)(const TWindowRequest& request, TFormWindow& owner,
                                         std::string& error);
  // While a dialog is up, the forms take no input and their close boxes
  // do nothing.
  bool (*DialogUp)();
};

// The forms' windows are made by this system from now on.
void UseFormWindows(const TWindowSystem& system);
