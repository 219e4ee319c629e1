/*
 * Shows the game's message boxes as small SDL windows of their own, drawn in software at a base
 * size and blown up as the main window blows up its picture. UseSdlDialogs hands the dialog ops
 * three functions: Open builds a DialogWindow, which lays itself out, makes a hidden window
 * centred on the main one, ties it to that window as modal, shows it and draws; Dismissed tells
 * whether it was answered; Close deletes it, which undoes all that. Keys reach it as the innermost
 * dialog, wherever the focus lies; clicks and window events reach it through its registered
 * window. Where no window can be made, the text goes to standard error and the dialog counts as
 * answered at once.
 */
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/classes/ComfortOps.h"
#include "platform/classes/Dialogs.h"
#include "platform/classes/graphics/Graphics.h"
#include "platform/classes/graphics/ViewPlacement.h"
#include "platform/sdl/SdlWindowLook.h"
#include "platform/sdl/SdlWindows.h"

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kIconSize = 32;
constexpr TColor kFace = RGB(240, 240, 240);

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  // getline gives no line for an empty text; one empty line keeps a line's height in the layout.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void FillRect(TBitmap& bitmap, const TRect& rect, TColor color) {
  // Clipped to the bitmap, so a rect partly outside it, or an empty one, touches only what lies
  // inside.
  for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, bitmap.Height()); ++y)
    for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, bitmap.Width()); ++x)
      bitmap.SetPixel(x, y, color);
}

// A small window of its own: the text, an OK button, and for errors a red
// mark. OK, Return, Escape and the close box all dismiss it.
class DialogWindow : public SdlWindowSink {
 public:
  // The scale follows the main view's but is held between 1 and the largest window scale, so a
  // main view below 1 still gives a box at its own size.
  DialogWindow(TDialogKind kind, const std::string& caption, const std::string& text)
      : kind_(kind),
        lines_(Lines(text)),
        scale_(std::clamp(GetSdlMainView().scale, 1, GetComfortOps().MaxWindowScale)) {
    // Before centring and creating: both need width_ and height_.
    Layout();
    int left = SDL_WINDOWPOS_CENTERED, top = SDL_WINDOWPOS_CENTERED;
    CentreOnMainWindow(left, top);
    // Hidden until it is the game window's own: a desktop decides where a
    // window goes when it is mapped, and keeps a fullscreen game above
    // anything that is not its dialog.
    window_ = SDL_CreateWindow(caption.c_str(), left, top, width_ * scale_, height_ * scale_,
                               SDL_WINDOW_HIDDEN);
    if (!window_) {
      // Nowhere to show it: say it on standard error and count it answered.
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
      dismissed_ = true;
      return;
    }
    RegisterSdlWindow(window_, this);
    SetSdlWindowTitle(window_, caption);
    if (SDL_Window* main = GetSdlMainView().window) SDL_SetWindowModalFor(window_, main);
    SDL_ShowWindow(window_);
    // From here on every key goes to this dialog; the destructor pops it again.
    PushSdlDialog(this);
    SDL_RaiseWindow(window_);
    Draw();
  }
  ~DialogWindow() override {
    // A dialog whose window was never made was never registered or pushed: nothing to undo.
    if (!window_) return;
    PopSdlDialog(this);
    UnregisterSdlWindow(window_);
    SDL_DestroyWindow(window_);
  }

  bool Dismissed() const { return dismissed_; }

  void HandleEvent(const SDL_Event& event) override {
    if (event.type == SDL_KEYDOWN) {
      SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE)
        dismissed_ = true;
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
      // SDL gives window pixels; dividing by the scale brings them to the layout's size: at scale
      // 2 a click at (150, 90) is tested at (75, 45).
      if (OnButton(event.button.x / scale_, event.button.y / scale_)) dismissed_ = true;
    } else if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) dismissed_ = true;
      // The picture is blitted again as it stands, not drawn afresh.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Show();
    }
  }

 private:
  void Layout() {
    TCanvas& canvas = picture_.Canvas();
    canvas.Font.Size = 9;
    lineHeight_ = 16;
    int textWidth = 0;
    // Where the font cannot be measured, the height stays 16 and the width 0, and Draw leaves the
    // text out.
    try {
      lineHeight_ = canvas.TextHeight("Ag");
      for (const std::string& line : lines_)
        textWidth = std::max(textWidth, canvas.TextWidth(line));
    } catch (const std::exception&) {
      fontMissing_ = true;
    }
    textLeft_ = kMargin + (kind_ == TDialogKind::Error ? kIconSize + kMargin : 0);
    int textHeight = std::max(lineHeight_ * static_cast<int>(lines_.size()),
                              kind_ == TDialogKind::Error ? kIconSize : 0);
    // The floor of 187 keeps the button within its margins for short texts.
    width_ = std::max(textLeft_ + textWidth + kMargin, kButtonWidth + 2 * kMargin + 80);
    height_ = kMargin + textHeight + kMargin + kButtonHeight + kMargin / 2 + 4;
    button_ = {(width_ - kButtonWidth) / 2, height_ - kButtonHeight - kMargin / 2 - 4, 0, 0};
    button_.Right = button_.Left + kButtonWidth;
    button_.Bottom = button_.Top + kButtonHeight;
  }

  bool OnButton(int x, int y) const {
    return x >= button_.Left && x < button_.Right && y >= button_.Top && y < button_.Bottom;
  }

  void Draw() {
    picture_.SetSize(width_, height_);
    FillRect(picture_, {0, 0, width_, height_}, kFace);
    TCanvas& canvas = picture_.Canvas();
    if (kind_ == TDialogKind::Error) {
      canvas.Brush.Color = RGB(220, 40, 40);
      canvas.Pen.Color = RGB(160, 20, 20);
      canvas.Ellipse(kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize);
    }
    FillRect(picture_, button_, RGB(173, 173, 173));
    FillRect(picture_, {button_.Left + 1, button_.Top + 1, button_.Right - 1, button_.Bottom - 1},
             RGB(225, 225, 225));
    if (!fontMissing_) DrawTexts(canvas);
    Show();
  }

  // The dialog is drawn at its own size and shown as large as the main
  // window shows its picture.
  void Show() {
    shown_.SetSize(width_ * scale_, height_ * scale_);
    DrawPlacedPicture(picture_, {scale_, 0, 0}, shown_);
    PutBitmapOnWindow(window_, shown_);
  }

  void CentreOnMainWindow(int& left, int& top) const {
    SDL_Window* main = GetSdlMainView().window;
    if (!main) return;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(main, &x, &y);
    SDL_GetWindowSize(main, &width, &height);
    left = x + (width - width_ * scale_) / 2;
    top = y + (height - height_ * scale_) / 2;
  }

  void DrawTexts(TCanvas& canvas) {
    try {
      canvas.Brush.Color = kFace;
      canvas.Font.Color = RGB(0, 0, 0);
      for (std::size_t i = 0; i < lines_.size(); ++i)
        canvas.TextOut(textLeft_, kMargin + static_cast<int>(i) * lineHeight_, lines_[i]);
      canvas.Brush.Color = RGB(225, 225, 225);
      // The word is centred by its measured width, and set down by the line height inside the
      // button.
      canvas.TextOut(button_.Left + (kButtonWidth - canvas.TextWidth("OK")) / 2,
                     button_.Top + (kButtonHeight - lineHeight_) / 2, "OK");
    } catch (const std::exception&) {
      // Without a font the box still shows, and still answers.
    }
  }

  TDialogKind kind_;
  std::vector<std::string> lines_;
  SDL_Window* window_ = nullptr;
  int scale_;
  TBitmap picture_;  // at its own size
  TBitmap shown_;    // as large as the window
  TRect button_;
  int width_ = 0, height_ = 0, textLeft_ = 0, lineHeight_ = 0;
  bool fontMissing_ = false;
  bool dismissed_ = false;
};

// The window is handed out as an untyped pointer that the caller owns; only Close frees it, and
// Dismissed must not be called after that.
void* Open(TDialogKind kind, const std::string& caption, const std::string& text) {
  return new DialogWindow(kind, caption, text);
}
bool Dismissed(void* dialog) {
  return static_cast<DialogWindow*>(dialog)->Dismissed();
}
void Close(void* dialog) {
  delete static_cast<DialogWindow*>(dialog);
}

}  // namespace

void UseSdlDialogs() {
  SetDialogOps({Open, Dismissed, Close});
}
