/*
 * Keeps one window per shown form and drives it. Present renders the form into a cached picture at
 * its own size and hands it to the system window, and Update resizes the window and drops that
 * cache. Presses are mapped back and posted to the form's handle as mouse messages. Comfort keys
 * change the factor, fullscreen or the sound. windowScale_ and fullscreen_ are the state every
 * path reads through View. UseFormWindows must run before any form is shown, since ShowForm
 * dereferences the kept system.
 */
#include "platform/window/FormWindow.h"

#include <algorithm>
#include <map>

#include "platform/classes/Exception.h"
#include "platform/classes/Form.h"
#include "platform/classes/Screen.h"
#include "platform/system/messages/WindowMessages.h"
#include "platform/window/DpiScale.h"

TFormWindow::TFormWindow(TForm& form, const TWindowSystem& system) : form_(form), system_(system) {
  // The opening factor is asked for before any window exists, against the opening room, and is
  // kept at least 1 even if the comfort ops answer 0.
  windowScale_ = std::max(1, GetComfortOps().OpeningScale(Fit(system.OpeningRoom())));
  const TWindowRequest request{form.Caption, form.ClientWidth() * windowScale_,
                               form.ClientHeight() * windowScale_, form.Position == poScreenCenter,
                               form.BorderStyle == bsSizeable};
  std::string error;
  window_ = system.Open(request, *this, error);
  if (!window_)
    throw Exception("Cannot open a window" + (error.empty() ? std::string() : ": " + error));
  // Fullscreen comes last because SetFullscreen needs window_ set.
  if (GetComfortOps().OpensFullscreen()) SetFullscreen(true);
}

TFormWindow::~TFormWindow() = default;

void TFormWindow::Update() {
  if (!window_) return;
  window_->SetTitle(form_.Caption);
  // In fullscreen the display sets the client size, so only the title changes.
  if (!fullscreen_)
    window_->SetClientSize(form_.ClientWidth() * windowScale_, form_.ClientHeight() * windowScale_);
  picture_.Forget();
}

void TFormWindow::Present() {
  if (!window_) return;
  const TWindowView view = View();
  const TViewPlacement place = WindowViewPlacement(view, form_.ClientWidth(), form_.ClientHeight());
  // When Render gives no picture, the window keeps what it shows.
  const TBitmap* picture = picture_.Render(form_, place, view.Width, view.Height);
  if (picture) window_->Show(*picture, place.Scale);
}

void TFormWindow::Pressed(TPressButton button, int x, int y, std::uint32_t keys) {
  // Presses during a dialog are dropped. keys is passed unchanged as wParam, and the form
  // coordinates are packed into lParam.
  if (!window_ || system_.DialogUp()) return;
  const std::optional<TFormPress> press =
      MapFormPress(button, x, y, View(), form_.ClientWidth(), form_.ClientHeight());
  if (press) PostMessageA(form_.Handle(), press->Message, keys, MakeMousePos(press->X, press->Y));
}

void TFormWindow::KeyPressed(const TComfortKey& key) {
  if (!system_.DialogUp()) Do(ComfortKeyAction(key));
}

void TFormWindow::TextTyped(const std::string& text, std::uint8_t modifiers, bool repeat) {
  if (!system_.DialogUp()) Do(ComfortTextAction(text, modifiers, repeat));
}

void TFormWindow::CloseAsked() {
  if (!system_.DialogUp()) PostMessageA(form_.Handle(), WM_CLOSE, 0, 0);
}

void TFormWindow::Exposed() {
  picture_.Forget();
  Present();
}

void TFormWindow::DpiChanged(int oldDpi, int newDpi, const TDesktopRoom& room, int& clientWidth,
                             int& clientHeight) {
  // Factor 2 moving from 96 to 192 DPI becomes 4, unless the new display's room holds less.
  windowScale_ =
      ScaleForNewDpi(windowScale_, oldDpi, newDpi, Fit(room), GetComfortOps().MaxWindowScale);
  clientWidth = form_.ClientWidth() * windowScale_;
  clientHeight = form_.ClientHeight() * windowScale_;
  picture_.Forget();
}

// The form's window against the display it is on.
TViewFit TFormWindow::Fit(const TDesktopRoom& room) const {
  return {form_.ClientWidth(), form_.ClientHeight(), room.FrameWidth,
          room.FrameHeight,    room.UsableWidth,     room.UsableHeight};
}

TWindowView TFormWindow::View() const {
  TWindowView view{0, 0, windowScale_, fullscreen_};
  // Callers reach this only after checking window_, since it is dereferenced unchecked.
  window_->GetClientSize(view.Width, view.Height);
  return view;
}

void TFormWindow::Do(TComfortAction action) {
  if (!window_) return;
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

void TFormWindow::ChangeWindowScale(TScaleStep step) {
  // An unchanged factor, such as the largest one asked to grow, skips the resize and redraw.
  const int scale =
      std::max(1, GetComfortOps().ChangeScale(windowScale_, step, Fit(window_->Room())));
  if (scale == windowScale_) return;
  windowScale_ = scale;
  Update();
  Present();
}

void TFormWindow::SetFullscreen(bool on) {
  // Set first: the window's size changes on the way are drawn as fullscreen.
  const bool was = fullscreen_;
  fullscreen_ = on;
  // On failure the old flag returns, and neither the comfort ops nor the window hear of a change.
  if (!window_->SetFullscreen(on)) {
    fullscreen_ = was;
    return;
  }
  GetComfortOps().FullscreenChanged(on);
  Update();
  Present();
}

// The screen's operations over the shown forms' windows.
namespace {

// Points at the copy UseFormWindows keeps, so the caller's struct need not outlive that call.
const TWindowSystem* windowSystem = nullptr;

std::map<TForm*, std::unique_ptr<TFormWindow>>& Windows() {
  static std::map<TForm*, std::unique_ptr<TFormWindow>> windows;
  return windows;
}

TFormWindow* WindowOf(TForm& form) {
  auto found = Windows().find(&form);
  return found == Windows().end() ? nullptr : found->second.get();
}

void ShowForm(TForm& form) {
  // Showing a form again opens the new window before the old one is destroyed, which closes its
  // native window.
  Windows()[&form] = std::make_unique<TFormWindow>(form, *windowSystem);
}
void HideForm(TForm& form) {
  // Hiding destroys the form window and its system window; a form never shown is a no-op.
  Windows().erase(&form);
}
void UpdateForm(TForm& form) {
  if (TFormWindow* window = WindowOf(form)) window->Update();
}
void PresentForm(TForm& form) {
  // Forms without a window, never shown or hidden, are ignored by update and present.
  if (TFormWindow* window = WindowOf(form)) window->Present();
}

}  // namespace

void UseFormWindows(const TWindowSystem& system) {
  static TWindowSystem kept;
  kept = system;
  windowSystem = &kept;
  SetScreenOps({ShowForm, HideForm, UpdateForm, PresentForm});
}
