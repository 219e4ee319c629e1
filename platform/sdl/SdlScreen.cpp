#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/classes/ComfortOps.h"
#include "platform/classes/Exception.h"
#include "platform/classes/Form.h"
#include "platform/classes/FormPicture.h"
#include "platform/classes/Image.h"
#include "platform/classes/Screen.h"
#include "platform/classes/graphics/ViewPlacement.h"
#include "platform/sdl/SdlComfortKeys.h"
#include "platform/sdl/SdlPressMapping.h"
#include "platform/sdl/SdlWindowLook.h"
#include "platform/sdl/SdlWindows.h"
#include "platform/system/messages/WindowMessages.h"

namespace {

// The form's window against the desktop it opens on.
TViewFit ViewFit(const TForm& form) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  return {form.ClientWidth(), form.ClientHeight(),
          TForm::FrameWidth,  TForm::FrameHeight,
          usable.w,           usable.h};
}

// The client area is drawn at its own size and shown enlarged by a whole
// factor; presses are mapped back, so the form only ever sees its own
// coordinates.
class FormWindow : public SdlWindowSink {
 public:
  explicit FormWindow(TForm& form) : form_(form) {
    windowScale_ = std::max(1, GetComfortOps().OpeningScale(ViewFit(form)));
    int position =
        form.Position == poScreenCenter ? SDL_WINDOWPOS_CENTERED : SDL_WINDOWPOS_UNDEFINED;
    Uint32 flags = SDL_WINDOW_SHOWN | (form.BorderStyle == bsSizeable ? SDL_WINDOW_RESIZABLE : 0);
    window_ = SDL_CreateWindow(form.Caption.c_str(), position, position,
                               form.ClientWidth() * windowScale_,
                               form.ClientHeight() * windowScale_, flags);
    if (!window_) return;
    RegisterSdlWindow(window_, this);
    SetSdlWindowTitle(window_, form.Caption);
    SetSdlWindowIcon(window_);
    if (GetComfortOps().OpensFullscreen()) SetFullscreen(true);
  }
  ~FormWindow() override {
    if (!window_) return;
    if (GetSdlMainView().window == window_) SetSdlMainView({});
    UnregisterSdlWindow(window_);
    SDL_DestroyWindow(window_);
  }

  bool Opened() const { return window_ != nullptr; }

  void Update() {
    if (!window_) return;
    SetSdlWindowTitle(window_, form_.Caption);
    if (!fullscreen_)
      SDL_SetWindowSize(window_, form_.ClientWidth() * windowScale_,
                        form_.ClientHeight() * windowScale_);
    picture_.Forget();
  }

  void Present() {
    if (!window_) return;
    const TViewPlacement place = Placement();
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const TBitmap* picture = picture_.Render(form_, place, width, height);
    if (!picture) return;
    PutBitmapOnWindow(window_, *picture);
    SetSdlMainView({window_, place.Scale});
  }

  void HandleEvent(const SDL_Event& event) override {
    if (event.type == SDL_WINDOWEVENT) return HandleWindowEvent(event.window);
    if (InnermostSdlDialog()) return;
    if (event.type == SDL_MOUSEBUTTONDOWN) Press(event.button);
    if (event.type == SDL_KEYDOWN) {
      lastKeyRepeated_ = event.key.repeat != 0;
      Do(ComfortKeyAction({event.key.keysym.sym, event.key.keysym.mod, lastKeyRepeated_}));
    }
    if (event.type == SDL_TEXTINPUT)
      Do(ComfortTextAction(event.text.text, SDL_GetModState(), lastKeyRepeated_));
  }

 private:
  void HandleWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_CLOSE && !InnermostSdlDialog())
      PostMessageA(form_.Handle(), WM_CLOSE, 0, 0);
    if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      picture_.Forget();
      Present();
    }
  }

  TSdlWindowView View() const {
    TSdlWindowView view{0, 0, windowScale_, fullscreen_};
    SDL_GetWindowSize(window_, &view.Width, &view.Height);
    return view;
  }

  TViewPlacement Placement() const {
    return SdlViewPlacement(View(), form_.ClientWidth(), form_.ClientHeight());
  }

  void Do(TComfortAction action) {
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
    const int scale = std::max(1, GetComfortOps().ChangeScale(windowScale_, step, ViewFit(form_)));
    if (scale == windowScale_) return;
    windowScale_ = scale;
    Update();
    Present();
  }

  void SetFullscreen(bool on) {
    // The desktop's own mode: no mode switch, the picture is centred on it.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    fullscreen_ = on;
    GetComfortOps().FullscreenChanged(on);
    Update();
    Present();
  }

  void Press(const SDL_MouseButtonEvent& event) {
    const std::optional<TFormPress> press = MapSdlPress(event.button, event.x, event.y, View(),
                                                        form_.ClientWidth(), form_.ClientHeight());
    if (press)
      PostMessageA(form_.Handle(), press->Message, HeldKeys(), MakeMousePos(press->X, press->Y));
  }

  static WPARAM HeldKeys() {
    WPARAM keys = 0;
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) keys |= MK_SHIFT;
    if (mod & KMOD_CTRL) keys |= MK_CONTROL;
    if (mod & KMOD_ALT) keys |= MK_ALT;
    return keys;
  }

  TForm& form_;
  SDL_Window* window_ = nullptr;
  int windowScale_ = 1;  // the factor in a window; fullscreen takes what fits
  bool fullscreen_ = false;
  bool lastKeyRepeated_ = false;  // the key that the next text follows was held down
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
  if (!window->Opened()) throw Exception(std::string("Cannot open a window: ") + SDL_GetError());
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

void UseSdlScreen() {
  SetScreenOps({ShowForm, HideForm, UpdateForm, PresentForm});
}
