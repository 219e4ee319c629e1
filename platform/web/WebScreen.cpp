// The game's form on the page: its picture drawn into the canvas at its own
// size, presses and taps mapped back to its pixels, the sound keys.
#include <emscripten/emscripten.h>

#include <optional>
#include <vector>

#include "platform/classes/ComfortOps.h"
#include "platform/classes/Form.h"
#include "platform/classes/FormPicture.h"
#include "platform/classes/Screen.h"
#include "platform/system/messages/WindowMessages.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebJs.h"

namespace {

// The page has one picture: the first form shown takes it.
struct Shown {
  TForm* form = nullptr;
  TFormPicture picture;
  std::vector<std::uint8_t> rgba;
  bool ready = false;
};

Shown& Page() {
  static Shown page;
  return page;
}

void ShowForm(TForm& form) {
  if (Page().form) return;
  Page().form = &form;
  Page().picture.Forget();
}

void HideForm(TForm& form) {
  if (Page().form == &form) Page().form = nullptr;
}

void UpdateForm(TForm& form) {
  if (Page().form == &form) Page().picture.Forget();
}

void PresentForm(TForm& form) {
  Shown& page = Page();
  if (page.form != &form) return;
  const int width = form.ClientWidth(), height = form.ClientHeight();
  const TBitmap* picture = page.picture.Render(form, {1, 0, 0}, width, height);
  if (!picture) return;
  page.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = page.rgba.data();
  for (int y = 0; y < height; ++y) {
    const TColor* row = picture->Row(y);
    for (int x = 0; x < width; ++x, out += 4) {
      out[0] = static_cast<std::uint8_t>(row[x] >> 16);
      out[1] = static_cast<std::uint8_t>(row[x] >> 8);
      out[2] = static_cast<std::uint8_t>(row[x]);
      out[3] = 255;
    }
  }
  mofron_present(page.rgba.data(), width, height);
  if (!page.ready) {
    page.ready = true;
    mofron_ready();
  }
}

}  // namespace

extern "C" {

// A press, tap or pen's touch at (x, y) CSS pixels on the picture shown
// width x height.
EMSCRIPTEN_KEEPALIVE void MofronPress(double x, double y, double width, double height) {
  TForm* form = Page().form;
  if (!form) return;
  const std::optional<TPicturePixel> pixel =
      PressedPixel(x, y, width, height, form->ClientWidth(), form->ClientHeight());
  if (pixel)
    PostMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MakeMousePos(pixel->X, pixel->Y));
}

// A key typed; true when the game used it.
EMSCRIPTEN_KEEPALIVE int MofronKey(const char* key, int ctrl, int alt, int meta, int repeat) {
  switch (WebKeyAction(key, ctrl, alt, meta, repeat)) {
    case TComfortAction::ToggleMute:
      GetComfortOps().SoundKeyPressed(TSoundKey::ToggleMute);
      break;
    case TComfortAction::Louder:
      GetComfortOps().SoundKeyPressed(TSoundKey::Louder);
      break;
    case TComfortAction::Quieter:
      GetComfortOps().SoundKeyPressed(TSoundKey::Quieter);
      break;
    default:
      return 0;
  }
  FollowSoundLevel();
  return 1;
}

EMSCRIPTEN_KEEPALIVE void MofronFullscreenChanged(int on) {
  GetComfortOps().FullscreenChanged(on != 0);
}

}  // extern "C"

void UseWebScreen() {
  SetScreenOps({ShowForm, HideForm, UpdateForm, PresentForm});
}
