// The game's form on the page, through the form window every back end
// shares: what changed of its picture drawn into the canvas at its own
// size (the page's style enlarges it), presses, taps and pen touches
// mapped back to its pixels, the comfort keys. The page's size is the
// browser's own, so its zoom keys (Ctrl with + or -) stay the browser's.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <optional>

#include "platform/classes/graphics/Graphics.h"
#include "platform/system/messages/WindowMessages.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebJs.h"
#include "platform/web/WebPicture.h"
#include "platform/window/FormWindow.h"
#include "platform/window/SystemWindow.h"

namespace {

// The form's picture area, at its top-left corner: all the player is shown.
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 300;

class PageWindow;
PageWindow* page = nullptr;  // the page has one picture, for the one form

class PageWindow : public TSystemWindow {
 public:
  PageWindow(const TWindowRequest& request, TFormWindow& owner)
      : owner_(owner), width_(request.ClientWidth), height_(request.ClientHeight) {
    page = this;
  }
  ~PageWindow() override {
    if (page == this) page = nullptr;
  }

  void SetTitle(const std::string&) override {}  // the page keeps its own title
  void SetClientSize(int width, int height) override {
    width_ = width;
    height_ = height;
  }
  void GetClientSize(int& width, int& height) const override {
    width = width_;
    height = height_;
  }
  bool SetFullscreen(bool on) override {
    mofron_fullscreen(on);
    return true;
  }
  // Only the picture area is the player's: the rest of the form's client
  // area is its bare face, which the desktop's window frame shows but the
  // page leaves to its own quiet background.
  void Show(const TBitmap& picture, int scale) override {
    const TChangedBox changed =
        shown_.Take(picture, std::min(picture.Width(), kPictureWidth * scale),
                    std::min(picture.Height(), kPictureHeight * scale));
    // The same picture again costs the page nothing: no copy, no drawing.
    if (!changed.Empty()) {
      mofron_present(shown_.Rgba(), shown_.Width(), shown_.Height(), changed.Left, changed.Top,
                     changed.Right - changed.Left, changed.Bottom - changed.Top);
    }
    if (!ready_) mofron_ready();
    ready_ = true;
  }
  // The page has no frame, and the picture opens at its own size.
  TDesktopRoom Room() const override { return {}; }

  TFormWindow& Owner() { return owner_; }
  // The part of the window the page shows, in window pixels.
  int ShownWidth() const { return shown_.Width(); }
  int ShownHeight() const { return shown_.Height(); }

 private:
  TFormWindow& owner_;
  int width_, height_;
  TShownPicture shown_;
  bool ready_ = false;
};

TDesktopRoom OpeningRoom() {
  return {};
}

std::unique_ptr<TSystemWindow> Open(const TWindowRequest& request, TFormWindow& owner,
                                    std::string& error) {
  if (page) {
    error = "the page shows one window only";
    return nullptr;
  }
  return std::make_unique<PageWindow>(request, owner);
}

bool DialogUp() {
  return mofron_dialog_up() != 0;
}

}  // namespace

extern "C" {

// A press, tap or pen's touch at (x, y) CSS pixels on the picture shown
// width x height.
EMSCRIPTEN_KEEPALIVE void MofronPress(double x, double y, double width, double height) {
  if (!page) return;
  const std::optional<TPicturePixel> pixel =
      PressedPixel(x, y, width, height, page->ShownWidth(), page->ShownHeight());
  if (pixel) page->Owner().Pressed(TPressButton::Left, pixel->X, pixel->Y, MK_LBUTTON);
}

// A key pressed (KeyboardEvent.key) with its modifiers; a printable one
// also as the text it types.
EMSCRIPTEN_KEEPALIVE void MofronKey(const char* key, int shift, int ctrl, int alt, int meta,
                                    int repeat, int printable) {
  if (!page) return;
  const std::uint8_t modifiers = WebComfortModifiers(shift, ctrl, alt, meta);
  page->Owner().KeyPressed({WebComfortKey(key), modifiers, repeat != 0});
  if (page && printable) page->Owner().TextTyped(key, modifiers, repeat != 0);
  FollowSoundLevel();
}

}  // extern "C"

void UseWebScreen() {
  UseFormWindows({OpeningRoom, Open, DialogUp});
}
