// The forms' windows on Windows: the shared form window over a native
// window (NativeWindow.cpp).
#include <memory>

#include "platform/classes/graphics/Graphics.h"
#include "platform/win32/Native.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/WindowsKeys.h"
#include "platform/window/FormWindow.h"

namespace {

// Fills the room from the window's frame and usable area; OpeningRoom passes null here, before any
// window is open.
TDesktopRoom RoomBeside(NativeWindow* window) {
  TDesktopRoom room;
  NativeFrameSize(window, room.FrameWidth, room.FrameHeight);
  NativeUsableArea(window, room.UsableWidth, room.UsableHeight);
  return room;
}

// The void pointer is the owner that Open puts in NativeWindowEvents, so each callback below turns
// it back into the form window that owns the native window.
TFormWindow& Owner(void* owner) {
  return *static_cast<TFormWindow*>(owner);
}

// Native button numbers 0, 1 and 2 map to left, right and middle through the table; any other
// number, say 3, is dropped and reaches no form.
void OnPress(void* owner, int button, int x, int y, std::uint32_t keys) {
  static const TPressButton kButtons[] = {TPressButton::Left, TPressButton::Right,
                                          TPressButton::Middle};
  if (button >= 0 && button <= 2) Owner(owner).Pressed(kButtons[button], x, y, keys);
}
void OnKey(void* owner, std::uint32_t virtualKey, std::uint8_t modifiers, bool repeat) {
  // The virtual-key code becomes a comfort key through WindowsComfortKey: 0xBB and 0x6B both
  // become CarriesPlus.
  Owner(owner).KeyPressed({WindowsComfortKey(virtualKey), modifiers, repeat});
}
void OnText(void* owner, const std::string& text, std::uint8_t modifiers, bool repeat) {
  Owner(owner).TextTyped(text, modifiers, repeat);
}
void OnClose(void* owner) {
  Owner(owner).CloseAsked();
}
void OnExposed(void* owner) {
  Owner(owner).Exposed();
}
// The change carries the frame and usable area at the new DPI; the form window writes the client
// size it wants into the two references for the native side.
void OnDpiChanged(void* owner, const NativeDpiChange& change, int& clientWidth, int& clientHeight) {
  const TDesktopRoom room{change.frameWidth, change.frameHeight, change.usableWidth,
                          change.usableHeight};
  Owner(owner).DpiChanged(change.oldDpi, change.newDpi, room, clientWidth, clientHeight);
}

// Owns the native window: the destructor closes it, so the form window's unique_ptr decides how
// long it lives.
class Win32FormWindow : public TSystemWindow {
 public:
  explicit Win32FormWindow(NativeWindow* window) : window_(window) {}
  ~Win32FormWindow() override { CloseNativeWindow(window_); }

  void SetTitle(const std::string& title) override { SetNativeWindowTitle(window_, title); }
  void SetClientSize(int width, int height) override {
    SetNativeWindowClientSize(window_, width, height);
  }
  void GetClientSize(int& width, int& height) const override {
    GetNativeWindowClientSize(window_, width, height);
  }
  bool SetFullscreen(bool on) override { return SetNativeFullscreen(window_, on); }
  // The scale goes unused because the picture already has the client area's size. Each show also
  // makes this window the native main window.
  void Show(const TBitmap& picture, int) override {
    PutPixelsOnNativeWindow(window_, picture.Row(0), picture.Width(), picture.Height());
    SetNativeMainWindow(window_);
  }
  TDesktopRoom Room() const override { return RoomBeside(window_); }

 private:
  NativeWindow* window_;
};

TDesktopRoom OpeningRoom() {
  return RoomBeside(nullptr);
}

// The error text is left untouched, so a failed open gives the form window's exception no system
// reason.
std::unique_ptr<TSystemWindow> Open(const TWindowRequest& request, TFormWindow& owner,
                                    std::string&) {
  const NativeWindowEvents events{&owner, OnPress, OnKey, OnText, OnClose, OnExposed, OnDpiChanged};
  NativeWindow* window = OpenNativeWindow(request.Title, request.ClientWidth, request.ClientHeight,
                                          request.Centred, events);
  if (!window) return nullptr;
  return std::make_unique<Win32FormWindow>(window);
}

}  // namespace

// Win32DialogUp decides whether a dialog is up, which blocks presses, keys and close requests on
// every form.
void UseWin32Screen() {
  UseFormWindows({OpeningRoom, Open, Win32DialogUp});
}
