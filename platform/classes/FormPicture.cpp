#include "platform/classes/FormPicture.h"

#include <algorithm>

#include "platform/classes/Form.h"
#include "platform/classes/Image.h"

const TBitmap* TFormPicture::Render(const TForm& form, const TViewPlacement& place, int width,
                                    int height) {
  std::vector<ShownImage> now = VisibleImages(form);
  if (now == shown_ && frame_.Width() == form.ClientWidth() &&
      frame_.Height() == form.ClientHeight() && width == shownWidth_ && height == shownHeight_ &&
      place == shownPlace_)
    return nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  Compose(form, now);
  shown_ = std::move(now);
  shownPlace_ = place;
  shownWidth_ = width;
  shownHeight_ = height;
  // At factor 1 in a window of the picture's own size (the usual window on
  // a small desktop) the frame goes to the window as it is.
  if (place.Scale == 1 && width == frame_.Width() && height == frame_.Height()) return &frame_;
  if (output_.Width() != width || output_.Height() != height) output_.SetSize(width, height);
  DrawPlacedPicture(frame_, place, output_);
  return &output_;
}

// Images that lie (partly) on the client area; the others are picture
// stores the player never sees.
std::vector<TFormPicture::ShownImage> TFormPicture::VisibleImages(const TForm& form) {
  std::vector<ShownImage> images;
  for (TControl* control : form.Controls()) {
    auto* image = dynamic_cast<TImage*>(control);
    if (!image || !image->Visible()) continue;
    if (image->Left() >= form.ClientWidth() || image->Top() >= form.ClientHeight() ||
        image->Left() + image->Width() <= 0 || image->Top() + image->Height() <= 0)
      continue;
    images.push_back({image, image->Picture().Version(), image->Left(), image->Top(),
                      image->Width(), image->Height()});
  }
  return images;
}

void TFormPicture::Compose(const TForm& form, const std::vector<ShownImage>& images) {
  frame_.SetSize(form.ClientWidth(), form.ClientHeight());
  for (int y = 0; y < frame_.Height(); ++y)
    std::fill(frame_.Row(y), frame_.Row(y) + frame_.Width(), form.Color);
  for (const ShownImage& shown : images) DrawImage(*shown.image);
}

// The picture sits at the image's top-left corner, cut to the image's
// bounds and to the client area.
void TFormPicture::DrawImage(const TImage& image) {
  const TBitmap& picture = image.Picture();
  const int width = std::min(picture.Width(), image.Width());
  const int height = std::min(picture.Height(), image.Height());
  for (int y = std::max(0, -image.Top()); y < height; ++y) {
    const int frameY = image.Top() + y;
    if (frameY >= frame_.Height()) break;
    for (int x = std::max(0, -image.Left()); x < width; ++x) {
      const int frameX = image.Left() + x;
      if (frameX >= frame_.Width()) break;
      frame_.Row(frameY)[frameX] = picture.Row(y)[x];
    }
  }
}
