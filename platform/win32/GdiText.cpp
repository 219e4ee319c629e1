// Text through GDI, in the face shipped beside the program (fonts\ipagp.ttf,
// IPA P Gothic), added for this process only: a Windows without Japanese
// fonts shows the texts all the same. Drawn white on black with smoothed
// edges; the green channel is then the coverage.
#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/classes/Exception.h"
#include "platform/render/TextRender.h"
#include "platform/system/files/PathUnder.h"
#include "platform/system/files/SystemFiles.h"
#include "platform/win32/WideText.h"

namespace {

constexpr int kDotsPerInch = 96;
constexpr const wchar_t* kFaceName = L"IPAPGothic";

using FontKey = std::tuple<int, bool, bool>;

std::string ShippedFontFile() {
  std::string exe;
  std::uint32_t ignored = 0;
  const std::string folder =
      SystemExecutablePath(exe, ignored) ? Utf8FromPath(PathFromUtf8(exe).parent_path()) : "";
  return PathUnder(folder, {"fonts", "ipagp.ttf"});
}

struct FontCache {
  std::mutex lock;
  std::string file = ShippedFontFile();
  std::wstring added;  // the file GDI holds for us, if any
  std::map<FontKey, HFONT> fonts;
  HDC dc = CreateCompatibleDC(nullptr);

  void Clear() {
    for (auto& [key, font] : fonts) DeleteObject(font);
    fonts.clear();
    if (!added.empty()) RemoveFontResourceExW(added.c_str(), FR_PRIVATE, nullptr);
    added.clear();
  }
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

[[noreturn]] void Fail(const std::string& what) {
  throw Exception(what + " (font file \"" + Cache().file + "\")");
}

// Called with the cache's lock held.
HFONT FontFor(const TextStyle& style) {
  FontCache& cache = Cache();
  if (cache.added.empty()) {
    const std::wstring file = WideFromUtf8(cache.file);
    if (AddFontResourceExW(file.c_str(), FR_PRIVATE, nullptr) == 0) Fail("Cannot open the font");
    cache.added = file;
  }
  const int size = style.SizePoints > 0 ? style.SizePoints : 1;
  const FontKey key{size, style.Bold, style.Italic};
  auto found = cache.fonts.find(key);
  if (found != cache.fonts.end()) return found->second;
  HFONT font =
      CreateFontW(-MulDiv(size, kDotsPerInch, 72), 0, 0, 0, style.Bold ? FW_BOLD : FW_NORMAL,
                  style.Italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                  CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, kFaceName);
  if (font == nullptr) Fail("Cannot open the font");
  cache.fonts.emplace(key, font);
  return font;
}

// An object selected into a device context while it is in scope; the one
// it replaced is selected back, so that a font or bitmap is never deleted
// while selected (GDI then refuses to delete it and the handle leaks).
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selected() { SelectObject(dc_, old_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

TextExtent Measure(HDC dc, HFONT font, const std::wstring& text) {
  const Selected selected(dc, font);
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics)) Fail("Cannot lay out text");
  TextExtent extent;
  extent.Height = metrics.tmHeight;
  SIZE size{};
  if (!text.empty()) {
    if (!GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size))
      Fail("Cannot lay out text");
    extent.Width = size.cx;
  }
  return extent;
}

void Draw(HDC dc, HFONT font, const std::wstring& text, TextMask& mask) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = mask.Width;
  info.bmiHeader.biHeight = -mask.Height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (canvas == nullptr) Fail("Cannot render text");
  {
    const Selected onCanvas(dc, canvas), inFont(dc, font);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutW(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < mask.Coverage.size(); ++i)
      mask.Coverage[i] = static_cast<std::uint8_t>((pixels[i] >> 8) & 0xFF);
  }
  DeleteObject(canvas);
}

}  // namespace

TextExtent MeasureText(const TextStyle& style, const std::string& text) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  return Measure(Cache().dc, FontFor(style), WideFromUtf8(text));
}

TextMask RenderText(const TextStyle& style, const std::string& text) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  HFONT font = FontFor(style);
  const std::wstring wide = WideFromUtf8(text);
  const TextExtent extent = Measure(Cache().dc, font, wide);
  TextMask mask;
  mask.Width = extent.Width;
  mask.Height = extent.Height;
  mask.Coverage.assign(static_cast<std::size_t>(mask.Width) * mask.Height, 0);
  if (mask.Width > 0 && mask.Height > 0) Draw(Cache().dc, font, wide, mask);
  return mask;
}

void SetTextFontFile(const std::string& path) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  Cache().Clear();
  Cache().file = path;
}

const std::string& TextFontFile() {
  return Cache().file;
}
