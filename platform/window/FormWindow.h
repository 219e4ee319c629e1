#pragma once
// A shown form's window, on every system: the form's client area drawn at
// its own size and shown enlarged by a whole factor (in a window) or by the
// largest that fits (fullscreen, centred on black); presses are mapped
// back, so the form only ever sees its own coordinates; the comfort keys
// act on it. The system's own window (SystemWindow.h) reports to it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/ComfortOps.h"
#include "platform/classes/FormPicture.h"
#include "platform/window/ComfortKeys.h"
#include "platform/window/FormView.h"
#include "platform/window/SystemWindow.h"

class TForm;

class TFormWindow {
 public:
  // Throws Exception when the system can make no window.
  TFormWindow(TForm& form, const TWindowSystem& system);
  ~TFormWindow();

  // The form's size or caption changed.
  void Update();
  // Puts on screen whatever changed.
  void Present();

  // What the player does to the window, as its system reports it. keys
  // are the mouse message's MK_ bits.
  void Pressed(TPressButton button, int x, int y, std::uint32_t keys);
  void KeyPressed(const TComfortKey& key);
  void TextTyped(const std::string& text, std::uint8_t modifiers, bool repeat);
  void CloseAsked();
  // The window was uncovered or resized: drawn anew.
  void Exposed();
  // The window moved to a display of another DPI, with this room there (the
  // frame at the new DPI): the client size it takes, which the system gives
  // it.
  void DpiChanged(int oldDpi, int newDpi, const TDesktopRoom& room, int& clientWidth,
                  int& clientHeight);

 private:
  TViewFit Fit(const TDesktopRoom& room) const;
  TWindowView View() const;
  void Do(TComfortAction action);
  void ChangeWindowScale(TScaleStep step);
  void SetFullscreen(bool on);

  TForm& form_;
  const TWindowSystem& system_;
  std::unique_ptr<TSystemWindow> window_;
  int windowScale_ = 1;  // the factor in a window; fullscreen takes what fits
  bool fullscreen_ = false;
  TFormPicture picture_;
};
