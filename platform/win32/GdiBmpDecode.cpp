// BMP decoding through GDI, which reads palette (1, 4, 8-bit, RLE) and
// true-colour BMPs: the picture is drawn into a 32-bit top-down DIB section
// whose pixels are then 0x00RRGGBB words. Every byte GDI would read is
// first checked to lie inside the file.
#include <windows.h>

#include <cstring>

#include "platform/render/BmpDecode.h"

namespace {

// The BITMAPINFOHEADER starts right after the 14-byte file header.
constexpr std::size_t kFileHeaderSize = 14;

// The read goes through memcpy so that an unaligned offset in the file is read without a
// misaligned load; the bytes are taken in the host's order.
std::uint32_t Read32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

bool DecodeBmp(const void* data, std::size_t size, DecodedPicture& out, std::string& error) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  error = CheckBmpLayout(bytes, size);
  if (!error.empty()) return false;
  BITMAPINFOHEADER header{};
  std::memcpy(&header, bytes + kFileHeaderSize, sizeof header);
  DecodedPicture picture;
  picture.Width = header.biWidth;
  // A negative height marks a top-down file, so only its magnitude is the picture's height.
  picture.Height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  BITMAPINFO target{};
  target.bmiHeader.biSize = sizeof(target.bmiHeader);
  target.bmiHeader.biWidth = picture.Width;
  // A negative target height makes the canvas top-down, so its rows come out in the order Pixels
  // uses, whatever the source's row order.
  target.bmiHeader.biHeight = -picture.Height;
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 32;
  target.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (canvas == nullptr) {
    DeleteDC(dc);
    error = "Out of memory for the picture";
    return false;
  }
  HGDIOBJ old = SelectObject(dc, canvas);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes + kFileHeaderSize);
  // The source pixels start at the file header's offset field (byte 10); source and target sizes
  // match, so nothing is scaled.
  const int drawn =
      StretchDIBits(dc, 0, 0, picture.Width, picture.Height, 0, 0, picture.Width, picture.Height,
                    bytes + Read32(bytes + 10), info, DIB_RGB_COLORS, SRCCOPY);
  // GDI may batch drawing; the flush makes the canvas bits final before they are read.
  GdiFlush();
  if (drawn != 0 && drawn != static_cast<int>(GDI_ERROR)) {
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i)
      picture.Pixels[i] = pixels[i] & 0x00FFFFFFu;
  }
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  // Pixels also stays empty when the width or height is zero, so such a file fails here too.
  if (picture.Pixels.empty()) {
    error = "BMP pixel data cannot be decoded";
    return false;
  }
  out = std::move(picture);
  return true;
}
