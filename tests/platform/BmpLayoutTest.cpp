// Damaged BMP headers whose sizes would overflow or wrap: each is refused
// before a decoder allocates or reads anything, on every system (the sizes
// are worked out in 64 bits, also where size_t has 32).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/classes/Exception.h"
#include "platform/classes/graphics/Graphics.h"
#include "platform/render/BmpDecode.h"
#include "tests/common/BmpWriter.h"

namespace {

using namespace test_bmp;

// Where the header fields lie in the file.
constexpr std::size_t kPixelOffset = 10, kWidth = 18, kHeight = 22, kPlanes = 26, kBitCount = 28,
                      kImageSize = 34, kColoursUsed = 46;

struct Damage {
  const char* name;
  Kind kind;
  std::size_t field;  // 0: the file as written
  std::uint32_t value;
  bool headerRefuses;  // CheckBmpHeader, before every decoder
  bool layoutRefuses;  // CheckBmpLayout, before a decoder that reads in place
};

const Damage kDamages[] = {
    {"sound 4-bit", Kind::Palette4, 0, 0, false, false},
    {"sound 8-bit", Kind::Palette8, 0, 0, false, false},
    {"sound RLE8", Kind::Rle8, 0, 0, false, false},
    {"sound 24-bit", Kind::True24, 0, 0, false, false},
    {"4-bit pixels, 17 colours", Kind::Palette4, kColoursUsed, 17, true, true},
    {"8-bit pixels, 257 colours", Kind::Palette8, kColoursUsed, 257, true, true},
    // 0x40000001 * 4 bytes is 4 bytes in 32 bits.
    {"8-bit pixels, 0x40000001 colours", Kind::Palette8, kColoursUsed, 0x40000001u, true, true},
    {"24-bit pixels, 0x40000001 colours", Kind::True24, kColoursUsed, 0x40000001u, false, true},
    {"8-bit pixels, 256 colours the file lacks", Kind::Palette8, kColoursUsed, 256, false, true},
    {"pixels after the end", Kind::Palette8, kPixelOffset, 0xFFFFFFFFu, false, true},
    {"run-length data past the end", Kind::Rle8, kImageSize, 0xFFFFFFF0u, false, true},
    // 2^30 8-bit pixels a row: four rows are 2^32 bytes, 0 in 32 bits.
    {"rows that wrap 32 bits", Kind::Palette8, kWidth, 0x40000000u, true, true},
    {"a billion rows", Kind::True24, kHeight, 0x7FFFFFFFu, true, true},
    {"negative width", Kind::True24, kWidth, 0xFFFFFFFBu, true, true},
    {"two planes", Kind::True24, kPlanes, 2, false, true},
    {"1-bit pixels, 10 colours", Kind::Palette8, kBitCount, 1, true, true},
};

// 5 x 4 (rows padded) in ten colours, few enough for 4 bits.
Picture Sample() {
  return Painted(5, 4, [](int x, int y) { return RGB(40 * x + 3, 60 * (y % 2) + 7, 200); });
}

std::vector<std::uint8_t> Damaged(const Damage& d) {
  std::vector<std::uint8_t> bytes = BmpBytes(Sample(), d.kind);
  if (d.field == kPlanes || d.field == kBitCount) {
    bytes[d.field] = d.value & 255;
    bytes[d.field + 1] = (d.value >> 8) & 255;
  } else if (d.field != 0) {
    for (int i = 0; i < 4; ++i) bytes[d.field + i] = (d.value >> (8 * i)) & 255;
  }
  return bytes;
}

TEST(BmpLayoutTest, SizesThatOverflowOrWrapAreRefused) {
  for (const Damage& d : kDamages) {
    const std::vector<std::uint8_t> bytes = Damaged(d);
    EXPECT_EQ(!CheckBmpHeader(bytes.data(), bytes.size(), TBitmap::kMaxPictureSide).empty(),
              d.headerRefuses)
        << d.name;
    EXPECT_EQ(!CheckBmpLayout(bytes.data(), bytes.size()).empty(), d.layoutRefuses) << d.name;
  }
}

// Whatever decodes the pictures here, a header refused before it leaves the
// bitmap as it was, and a sound one loads.
TEST(BmpLayoutTest, TheBitmapRefusesWhatTheHeaderCheckRefuses) {
  for (const Damage& d : kDamages) {
    if (d.layoutRefuses && !d.headerRefuses) continue;  // up to the decoder
    const std::vector<std::uint8_t> bytes = Damaged(d);
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    if (d.headerRefuses) {
      EXPECT_THROW(bitmap.LoadFromMemory(bytes.data(), bytes.size()), EInvalidGraphic) << d.name;
      EXPECT_EQ(bitmap.Width(), 2) << d.name;
    } else {
      EXPECT_NO_THROW(bitmap.LoadFromMemory(bytes.data(), bytes.size())) << d.name;
      EXPECT_EQ(bitmap.Pixel(4, 3), RGB(163, 67, 200)) << d.name;
    }
  }
}

}  // namespace
