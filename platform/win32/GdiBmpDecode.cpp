// BMP decoding through GDI, which reads palette (1, 4, 8-bit, RLE) and
// true-colour BMPs: the picture is drawn into a 32-bit top-down DIB section
// whose pixels are then 0x00RRGGBB words. Every byte GDI would read is
// first checked to lie inside the file.
#include <windows.h>

#include <cstring>

#include "platform/render/BmpDecode.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;

std::uint32_t Read32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The bytes of the pixel array, as GDI will read them.
std::size_t PixelBytes(const BITMAPINFOHEADER& header) {
  const bool runLength = header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4;
  if (runLength) return header.biSizeImage;
  const std::size_t stride =
      ((static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  const long long height =
      header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
  return stride * static_cast<std::size_t>(height);
}

std::size_t ColourTableBytes(const BITMAPINFOHEADER& header) {
  std::size_t entries = header.biClrUsed;
  if (entries == 0 && header.biBitCount <= 8) entries = std::size_t{1} << header.biBitCount;
  std::size_t masks = header.biCompression == BI_BITFIELDS && header.biSize == 40 ? 12 : 0;
  return entries * 4 + masks;
}

std::string Check(const std::uint8_t* bytes, std::size_t size, BITMAPINFOHEADER& header) {
  if (size < kFileHeaderSize + sizeof header) return "BMP file is too short";
  std::memcpy(&header, bytes + kFileHeaderSize, sizeof header);
  if (header.biSize < sizeof header) return "BMP info header is not supported";
  if (header.biPlanes != 1) return "BMP has more than one plane";
  const std::size_t offset = Read32(bytes + 10);
  const std::size_t tableEnd = kFileHeaderSize + header.biSize + ColourTableBytes(header);
  if (tableEnd > size) return "BMP colour table is truncated";
  if (offset < tableEnd || offset > size) return "BMP pixel data offset is out of the file";
  if (PixelBytes(header) > size - offset) return "BMP pixel data is truncated";
  return {};
}

}  // namespace

bool DecodeBmp(const void* data, std::size_t size, DecodedPicture& out, std::string& error) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  BITMAPINFOHEADER header{};
  error = Check(bytes, size, header);
  if (!error.empty()) return false;
  DecodedPicture picture;
  picture.Width = header.biWidth;
  picture.Height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  BITMAPINFO target{};
  target.bmiHeader.biSize = sizeof(target.bmiHeader);
  target.bmiHeader.biWidth = picture.Width;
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
  const int drawn =
      StretchDIBits(dc, 0, 0, picture.Width, picture.Height, 0, 0, picture.Width, picture.Height,
                    bytes + Read32(bytes + 10), info, DIB_RGB_COLORS, SRCCOPY);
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
  if (picture.Pixels.empty()) {
    error = "BMP pixel data cannot be decoded";
    return false;
  }
  out = std::move(picture);
  return true;
}
