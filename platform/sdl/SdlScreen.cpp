// The forms' windows on SDL: the shared form window over an SDL window,
// which it draws in software.
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/classes/Form.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlWindowLook.h"
#include "platform/sdl/SdlWindows.h"
#include "platform/system/messages/WindowMessages.h"
#include "platform/window/FormWindow.h"

// The key and modifier numbers that SdlKeys names without SDL's headers must equal SDL's, or key
// handling would silently misread them.
static_assert(sdl_keys::kMinus == SDLK_MINUS && sdl_keys::kEquals == SDLK_EQUALS &&
              sdl_keys::kPlus == SDLK_PLUS && sdl_keys::kSemicolon == SDLK_SEMICOLON &&
              sdl_keys::kZero == SDLK_0 && sdl_keys::kM == SDLK_m);
static_assert(sdl_keys::kF11 == SDLK_F11 && sdl_keys::kKeypadMinus == SDLK_KP_MINUS &&
              sdl_keys::kKeypadPlus == SDLK_KP_PLUS && sdl_keys::kKeypadZero == SDLK_KP_0);
static_assert(sdl_keys::kShift == KMOD_SHIFT && sdl_keys::kCtrl == KMOD_CTRL &&
              sdl_keys::kAlt == KMOD_ALT && sdl_keys::kGui == KMOD_GUI);

namespace {

// If SDL cannot report the display's usable bounds, the room becomes zero by zero, still carrying
// the form's frame sizes.
TDesktopRoom RoomOnDisplay(int display) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = {};
  return {TForm::FrameWidth, TForm::FrameHeight, usable.w, usable.h};
}

std::optional<TPressButton> PressButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return TPressButton::Left;
    case SDL_BUTTON_RIGHT:
      return TPressButton::Right;
    case SDL_BUTTON_MIDDLE:
      return TPressButton::Middle;
    default:
      return std::nullopt;
  }
}

// Reads the button and modifier state SDL holds when the press is handled, and turns it into the
// MK_ flags that form presses carry.
WPARAM HeldKeys() {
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

// Owns its SDL_Window and is registered under the window's id, so the event loop can route each
// SDL event here and on to the form window.
class SdlFormWindow : public TSystemWindow, public SdlWindowSink {
 public:
  SdlFormWindow(SDL_Window* window, TFormWindow& owner) : window_(window), owner_(owner) {
    RegisterSdlWindow(window_, this);
    SetSdlWindowIcon(window_);
  }
  ~SdlFormWindow() override {
    // A main view left pointing at a destroyed window would have dialogs sized and centred on it,
    // so it is cleared first.
    if (GetSdlMainView().window == window_) SetSdlMainView({});
    // Unregistering needs SDL_GetWindowID on a live window, so it must come before the destroy.
    UnregisterSdlWindow(window_);
    SDL_DestroyWindow(window_);
  }

  void SetTitle(const std::string& title) override { SetSdlWindowTitle(window_, title); }
  void SetClientSize(int width, int height) override {
    // In fullscreen the size follows the display; a request then is dropped rather than resizing
    // the window underneath.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0)
      SDL_SetWindowSize(window_, width, height);
  }
  void GetClientSize(int& width, int& height) const override {
    SDL_GetWindowSize(window_, &width, &height);
  }
  bool SetFullscreen(bool on) override {
    // Desktop fullscreen keeps the display's mode; true only when SDL reports success.
    return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  }
  void Show(const TBitmap& picture, int scale) override {
    PutBitmapOnWindow(window_, picture);
    // Each show records this window and its factor as the main view, which dialogs follow.
    SetSdlMainView({window_, scale});
  }
  TDesktopRoom Room() const override {
    // SDL returns a negative index on failure, which falls back to display 0.
    return RoomOnDisplay(std::max(0, SDL_GetWindowDisplayIndex(window_)));
  }

  void HandleEvent(const SDL_Event& event) override {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        return HandleWindowEvent(event.window);
      case SDL_MOUSEBUTTONDOWN:
        if (const auto button = PressButton(event.button.button))
          owner_.Pressed(*button, event.button.x, event.button.y, HeldKeys());
        return;
      case SDL_KEYDOWN:
        // SDL's text events carry no repeat flag, so the key event's flag is kept for the text
        // that follows it.
        lastKeyRepeated_ = event.key.repeat != 0;
        return owner_.KeyPressed({SdlComfortKey(event.key.keysym.sym),
                                  SdlComfortModifiers(event.key.keysym.mod), lastKeyRepeated_});
      case SDL_TEXTINPUT:
        // Modifiers are read from SDL's current state, as text events bring none of their own.
        return owner_.TextTyped(event.text.text, SdlComfortModifiers(SDL_GetModState()),
                                lastKeyRepeated_);
      default:
        return;
    }
  }

 private:
  void HandleWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_CLOSE) owner_.CloseAsked();
    // A size change is handled like an expose, so the form draws itself again at the new size.
    if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      owner_.Exposed();
  }

  SDL_Window* window_;
  TFormWindow& owner_;
  bool lastKeyRepeated_ = false;  // the key that the next text follows was held down
};

TDesktopRoom OpeningRoom() {
  return RoomOnDisplay(0);
}

std::unique_ptr<TSystemWindow> Open(const TWindowRequest& request, TFormWindow& owner,
                                    std::string& error) {
  // Used for both x and y: either centred on both axes or left to the window manager.
  const int position = request.Centred ? SDL_WINDOWPOS_CENTERED : SDL_WINDOWPOS_UNDEFINED;
  const Uint32 flags = SDL_WINDOW_SHOWN | (request.Sizeable ? SDL_WINDOW_RESIZABLE : 0);
  SDL_Window* window = SDL_CreateWindow(request.Title.c_str(), position, position,
                                        request.ClientWidth, request.ClientHeight, flags);
  if (!window) {
    error = SDL_GetError();
    return nullptr;
  }
  auto made = std::make_unique<SdlFormWindow>(window, owner);
  // Goes through SetSdlWindowTitle as well, which also rewrites the old-style title that creation
  // alone would leave garbled.
  made->SetTitle(request.Title);
  return made;
}

// True while any dialog is on the stack; the forms then take no input.
bool DialogUp() {
  return InnermostSdlDialog() != nullptr;
}

}  // namespace

void UseSdlScreen() {
  // Hands the form windows their three SDL-backed hooks: the room at start, opening a window, and
  // whether a dialog is up.
  UseFormWindows({OpeningRoom, Open, DialogUp});
}
