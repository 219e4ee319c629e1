#pragma once
// What a shown form's window holds: the form's client area composed from
// its visible images at its own size, then enlarged and placed on the
// window. Every real back end shows its forms this way; the picture is
// composed again only when something the player could see has changed.
#include <cstdint>
#include <vector>

#include "platform/classes/graphics/Graphics.h"
#include "platform/classes/graphics/ViewPlacement.h"

class TForm;
class TImage;

class TFormPicture {
 public:
  // The window's whole picture (width x height, the window's client size)
  // when it must change, else null.
  const TBitmap* Render(const TForm& form, const TViewPlacement& place, int width, int height);
  // The next Render draws anew (the window was resized or retitled).
  void Forget() { shown_.clear(); }

 private:
  // What was last put on screen, to tell whether anything changed since.
  struct ShownImage {
    const TImage* image;
    std::uint64_t version;
    int left, top, width, height;
    bool operator==(const ShownImage&) const = default;
  };

  static std::vector<ShownImage> VisibleImages(const TForm& form);
  void Compose(const TForm& form, const std::vector<ShownImage>& images);
  void DrawImage(const TImage& image);

  TBitmap frame_;   // the client area at its own size
  TBitmap output_;  // the whole window
  std::vector<ShownImage> shown_;
  TViewPlacement shownPlace_;
  int shownWidth_ = 0, shownHeight_ = 0;  // the window's size when last shown
};
