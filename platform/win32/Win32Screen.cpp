// Forms on Windows: each shown form gets a native window (NativeWindow.cpp)
// whose client area shows the form's client area enlarged by a whole
// factor, as on Linux; presses are mapped back, so the form only ever sees
// its own coordinates.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/classes/ComfortOps.h"
#include "platform/classes/Exception.h"
#include "platform/classes/Form.h"
#include "platform/classes/FormPicture.h"
#include "platform/classes/Image.h"
#include "platform/classes/Screen.h"
#include "platform/classes/graphics/Graphics.h"
#include "platform/classes/graphics/ViewPlacement.h"
#include "platform/system/messages/WindowMessages.h"
#include "platform/system/module/Resources.h"
#include "platform/win32/Native.h"
#include "platform/win32/Win32Backend.h"

namespace {

// F11 fullscreen, Ctrl with + or - the window's size and Ctrl+0 the
// automatic size, M mute, - or + the volume; nothing with Alt or the
// Windows key held.
TComfortAction ActionOf(NativeKey key, bool ctrl, bool alt) {
  if (alt) return TComfortAction::None;
  switch (key) {
    case NativeKey::F11:
      return TComfortAction::ToggleFullscreen;
    case NativeKey::Plus:
      return ctrl ? TComfortAction::Larger : TComfortAction::Louder;
    case NativeKey::Minus:
      return ctrl ? TComfortAction::Smaller : TComfortAction::Quieter;
    case NativeKey::M:
      return ctrl ? TComfortAction::None : TComfortAction::ToggleMute;
    case NativeKey::Zero:
      return ctrl ? TComfortAction::AutomaticSize : TComfortAction::None;
    case NativeKey::Other:
      return TComfortAction::None;
  }
  return TComfortAction::None;
}

void SetIcon(NativeWindow* window) {
  HRSRC found = FindResourceA(HInstance, "MAINICON", "BITMAP");
  if (!found) return;
  TBitmap icon;
  try {
    icon.LoadFromMemory(LockResource(LoadResource(HInstance, found)),
                        SizeofResource(HInstance, found));
  } catch (const std::exception&) {
    return;
  }
  if (icon.Empty()) return;
  SetNativeWindowIcon(window, icon.Row(0), icon.Width(), icon.Height());
}

class FormWindow {
 public:
  explicit FormWindow(TForm& form) : form_(form) {
    windowScale_ = std::max(1, GetComfortOps().OpeningScale(Fit()));
    const NativeWindowEvents events{this, OnPress, OnKey, OnClose};
    window_ = OpenNativeWindow(form.Caption, form.ClientWidth() * windowScale_,
                               form.ClientHeight() * windowScale_, form.Position == poScreenCenter,
                               events);
    if (!window_) return;
    SetIcon(window_);
    if (GetComfortOps().OpensFullscreen()) SetFullscreen(true);
  }
  ~FormWindow() { CloseNativeWindow(window_); }

  bool Opened() const { return window_ != nullptr; }

  void Update() {
    if (!window_) return;
    SetNativeWindowTitle(window_, form_.Caption);
    if (!fullscreen_)
      SetNativeWindowClientSize(window_, form_.ClientWidth() * windowScale_,
                                form_.ClientHeight() * windowScale_);
    picture_.Forget();
  }

  void Present() {
    if (!window_) return;
    int width = 0, height = 0;
    GetNativeWindowClientSize(window_, width, height);
    const TBitmap* picture = picture_.Render(form_, Placement(), width, height);
    if (!picture) return;
    PutPixelsOnNativeWindow(window_, picture->Row(0), picture->Width(), picture->Height());
    SetNativeMainWindow(window_);
  }

 private:
  static void OnPress(void* self, int button, int x, int y, std::uint32_t keys) {
    static_cast<FormWindow*>(self)->Press(button, x, y, keys);
  }
  static void OnKey(void* self, NativeKey key, bool ctrl, bool alt) {
    static_cast<FormWindow*>(self)->HandleKey(ActionOf(key, ctrl, alt));
  }
  static void OnClose(void* self) {
    auto& window = *static_cast<FormWindow*>(self);
    if (!Win32DialogUp()) PostMessageA(window.form_.Handle(), WM_CLOSE, 0, 0);
  }

  // The form's window against the monitor it opens on.
  TViewFit Fit() const {
    TViewFit fit{form_.ClientWidth(), form_.ClientHeight()};
    NativeFrameSize(fit.FrameWidth, fit.FrameHeight);
    NativeUsableArea(window_, fit.UsableWidth, fit.UsableHeight);
    return fit;
  }

  TViewPlacement Placement() const {
    int width = 0, height = 0;
    GetNativeWindowClientSize(window_, width, height);
    const int scale =
        fullscreen_ ? FittingViewScale(form_.ClientWidth(), form_.ClientHeight(), width, height)
                    : windowScale_;
    return PlaceView(form_.ClientWidth(), form_.ClientHeight(), width, height, scale);
  }

  void HandleKey(TComfortAction action) {
    if (Win32DialogUp()) return;
    switch (action) {
      case TComfortAction::ToggleFullscreen:
        return SetFullscreen(!fullscreen_);
      case TComfortAction::Larger:
        return ChangeWindowScale(TScaleStep::Larger);
      case TComfortAction::Smaller:
        return ChangeWindowScale(TScaleStep::Smaller);
      case TComfortAction::AutomaticSize:
        return ChangeWindowScale(TScaleStep::Automatic);
      case TComfortAction::ToggleMute:
        return GetComfortOps().SoundKeyPressed(TSoundKey::ToggleMute);
      case TComfortAction::Louder:
        return GetComfortOps().SoundKeyPressed(TSoundKey::Louder);
      case TComfortAction::Quieter:
        return GetComfortOps().SoundKeyPressed(TSoundKey::Quieter);
      case TComfortAction::None:
        return;
    }
  }

  void ChangeWindowScale(TScaleStep step) {
    const int scale = std::max(1, GetComfortOps().ChangeScale(windowScale_, step, Fit()));
    if (scale == windowScale_) return;
    windowScale_ = scale;
    Update();
    Present();
  }

  void SetFullscreen(bool on) {
    if (!SetNativeFullscreen(window_, on)) return;
    fullscreen_ = on;
    GetComfortOps().FullscreenChanged(on);
    Update();
    Present();
  }

  void Press(int button, int windowX, int windowY, std::uint32_t keys) {
    static const std::uint32_t kMessages[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    if (Win32DialogUp() || button < 0 || button > 2) return;
    int x = 0, y = 0;
    // A press on the black border around the picture reaches nothing.
    if (!WindowToPicture(Placement(), form_.ClientWidth(), form_.ClientHeight(), windowX, windowY,
                         x, y))
      return;
    PostMessageA(form_.Handle(), kMessages[button], keys, MakeMousePos(x, y));
  }

  TForm& form_;
  NativeWindow* window_ = nullptr;
  int windowScale_ = 1;
  bool fullscreen_ = false;
  TFormPicture picture_;
};

std::map<TForm*, std::unique_ptr<FormWindow>>& Windows() {
  static std::map<TForm*, std::unique_ptr<FormWindow>> windows;
  return windows;
}

FormWindow* WindowOf(TForm& form) {
  auto found = Windows().find(&form);
  return found == Windows().end() ? nullptr : found->second.get();
}

void ShowForm(TForm& form) {
  auto window = std::make_unique<FormWindow>(form);
  if (!window->Opened()) throw Exception("Cannot open a window");
  Windows()[&form] = std::move(window);
}
void HideForm(TForm& form) {
  Windows().erase(&form);
}
void UpdateForm(TForm& form) {
  if (FormWindow* window = WindowOf(form)) window->Update();
}
void PresentForm(TForm& form) {
  if (FormWindow* window = WindowOf(form)) window->Present();
}

}  // namespace

void UseWin32Screen() {
  SetScreenOps({ShowForm, HideForm, UpdateForm, PresentForm});
}
