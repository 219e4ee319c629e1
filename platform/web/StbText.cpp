// Text through stb_truetype, from the face's file itself: the same code
// draws in the browser and under Node, where no canvas is at hand. Sizes
// are points at 96 dots per inch; each glyph starts on a whole pixel and
// advances by its rounded width, as hinted text does on the desktop. Bold
// widens each stroke by a tenth of the size, italic slants the outline.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "platform/classes/Exception.h"
#include "platform/render/TextRender.h"

namespace {

constexpr float kPixelsPerPoint = 96.0f / 72.0f;
constexpr float kItalicSlant = 0.2126f;  // the shear desktop renderers give an upright face

struct Face {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  int ascender = 0, descender = 0;  // font units, descender below zero
};

struct FontCache {
  std::mutex lock;
  std::string file = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
  std::unique_ptr<Face> face;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

[[noreturn]] void Fail(const std::string& what) {
  throw Exception(what + " (font file \"" + Cache().file + "\")");
}

// Called with the cache's lock held.
const Face& OpenFace() {
  FontCache& cache = Cache();
  if (cache.face) return *cache.face;
  auto face = std::make_unique<Face>();
  std::ifstream in(cache.file, std::ios::binary);
  face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
  if (face->bytes.empty() || offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset))
    Fail("Cannot open the font");
  int lineGap = 0;
  stbtt_GetFontVMetrics(&face->info, &face->ascender, &face->descender, &lineGap);
  cache.face = std::move(face);
  return *cache.face;
}

// One size and style of the face, in pixels.
struct Sized {
  const Face& face;
  float scale;   // pixels per font unit
  int ascent;    // baseline below the cell's top
  int height;    // the cell's height
  int boldness;  // extra pixels each stroke is widened by
  bool italic;
};

Sized SizeFace(const Face& face, const TextStyle& style) {
  const int points = style.SizePoints > 0 ? style.SizePoints : 1;
  const float pixels = static_cast<float>(points) * kPixelsPerPoint;
  const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, pixels);
  const int ascent = static_cast<int>(std::ceil(face.ascender * scale));
  const int descent = static_cast<int>(std::ceil(-face.descender * scale));
  const int boldness = style.Bold ? std::max(1, static_cast<int>(pixels / 10.0f)) : 0;
  return {face, scale, ascent, ascent + descent, boldness, style.Italic};
}

std::vector<int> Codepoints(const std::string& text) {
  std::vector<int> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) throw Exception("Cannot lay out text: not UTF-8");
    int code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) throw Exception("Cannot lay out text: not UTF-8");
      code = (code << 6) | (next & 0x3F);
    }
    out.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

struct Placed {
  int glyph;
  int penX;  // the glyph's origin, pixels from the cell's left
};

// Lays the glyphs out; returns the advance width.
int Layout(const Sized& sized, const std::string& text, std::vector<Placed>& placed) {
  const stbtt_fontinfo& info = sized.face.info;
  int pen = 0, previous = 0;
  for (int code : Codepoints(text)) {
    const int glyph = stbtt_FindGlyphIndex(&info, code);
    if (previous != 0)
      pen += static_cast<int>(
          std::lround(stbtt_GetGlyphKernAdvance(&info, previous, glyph) * sized.scale));
    placed.push_back({glyph, pen});
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
    pen += static_cast<int>(std::lround(advance * sized.scale)) + sized.boldness;
    previous = glyph;
  }
  return pen;
}

struct VerticesFree {
  const stbtt_fontinfo* info;
  void operator()(stbtt_vertex* v) const { stbtt_FreeShape(info, v); }
};

// Draws one glyph into the mask, keeping the larger coverage where glyphs
// overlap.
void DrawGlyph(const Sized& sized, const Placed& at, TextMask& mask) {
  stbtt_vertex* raw = nullptr;
  const int count = stbtt_GetGlyphShape(&sized.face.info, at.glyph, &raw);
  std::unique_ptr<stbtt_vertex, VerticesFree> vertices(raw, VerticesFree{&sized.face.info});
  if (count <= 0) return;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  auto include = [&](float x, float y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  };
  for (int i = 0; i < count; ++i) {
    stbtt_vertex& v = raw[i];
    if (sized.italic) {
      v.x = static_cast<stbtt_vertex_type>(std::lround(v.x + v.y * kItalicSlant));
      v.cx = static_cast<stbtt_vertex_type>(std::lround(v.cx + v.cy * kItalicSlant));
      v.cx1 = static_cast<stbtt_vertex_type>(std::lround(v.cx1 + v.cy1 * kItalicSlant));
    }
    include(v.x, v.y);
    if (v.type == STBTT_vcurve || v.type == STBTT_vcubic) include(v.cx, v.cy);
    if (v.type == STBTT_vcubic) include(v.cx1, v.cy1);
  }
  const int left = static_cast<int>(std::floor(minX * sized.scale));
  const int top = static_cast<int>(std::floor(-maxY * sized.scale));
  const int width = static_cast<int>(std::ceil(maxX * sized.scale)) - left + 1;
  const int height = static_cast<int>(std::ceil(-minY * sized.scale)) - top + 1;
  if (width <= 0 || height <= 0) return;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height, 0);
  stbtt__bitmap bitmap{width, height, width, pixels.data()};
  stbtt_Rasterize(&bitmap, 0.35f, raw, count, sized.scale, sized.scale, 0, 0, left, top, 1,
                  nullptr);
  for (int y = 0; y < height; ++y) {
    const int maskY = sized.ascent + top + y;
    if (maskY < 0 || maskY >= mask.Height) continue;
    for (int x = 0; x < width; ++x) {
      const unsigned char coverage = pixels[static_cast<std::size_t>(y) * width + x];
      if (coverage == 0) continue;
      for (int widen = 0; widen <= sized.boldness; ++widen) {
        const int maskX = at.penX + left + x + widen;
        if (maskX < 0 || maskX >= mask.Width) continue;
        std::uint8_t& out = mask.Coverage[static_cast<std::size_t>(maskY) * mask.Width + maskX];
        out = std::max(out, coverage);
      }
    }
  }
}

}  // namespace

TextExtent MeasureText(const TextStyle& style, const std::string& text) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  const Sized sized = SizeFace(OpenFace(), style);
  std::vector<Placed> placed;
  return {Layout(sized, text, placed), sized.height};
}

TextMask RenderText(const TextStyle& style, const std::string& text) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  const Sized sized = SizeFace(OpenFace(), style);
  std::vector<Placed> placed;
  TextMask mask;
  mask.Width = Layout(sized, text, placed);
  mask.Height = sized.height;
  mask.Coverage.assign(static_cast<std::size_t>(mask.Width) * mask.Height, 0);
  for (const Placed& at : placed) DrawGlyph(sized, at, mask);
  return mask;
}

void SetTextFontFile(const std::string& path) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  Cache().face.reset();
  Cache().file = path;
}

const std::string& TextFontFile() {
  return Cache().file;
}
