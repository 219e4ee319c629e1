/*
 * Builds BMP files in memory from a picture held as top-to-bottom rows of TColor, and writes them
 * to disk. BmpBytes chooses the bit depth from the Kind and, for palette kinds, gathers the
 * distinct colours in order of first appearance. It then encodes each row, through PaletteRow and
 * Rle8Row for palette kinds, in file order. Last, it puts the 14-byte file header, the 40-byte
 * info header and the palette in front of the pixel data.
 */
#pragma once
// A small BMP writer for test fixtures: palette pictures of 4 or 8 bits
// (plain or RLE8) and 24-bit ones, bottom-up unless asked for top-down.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/classes/graphics/Graphics.h"

namespace test_bmp {

enum class Kind { Palette4, Palette8, Rle8, True24, True24TopDown };

struct Picture {
  int width, height;
  std::vector<TColor> pixels;  // rows top to bottom
  // Rows are stored top to bottom, so pixel (x, y) is at index y * width + x.
  TColor At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Writes the low 16 bits least significant byte first, which is the byte order BMP headers use.
inline void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(v & 255);
  out.push_back((v >> 8) & 255);
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Each pixel becomes its colour's position in the palette; at 4 bits two pixels share a byte, with
// the even-x pixel in the high nibble.
inline std::vector<std::uint8_t> PaletteRow(const Picture& p, int y,
                                            const std::vector<TColor>& palette, int bits) {
  std::vector<std::uint8_t> row;
  for (int x = 0; x < p.width; ++x) {
    const auto index = static_cast<std::uint8_t>(
        std::find(palette.begin(), palette.end(), p.At(x, y)) - palette.begin());
    if (bits == 8) {
      row.push_back(index);
    } else if (x % 2 == 0) {
      row.push_back(static_cast<std::uint8_t>(index << 4));
    } else {
      row.back() |= index;
    }
  }
  return row;
}

// Encodes one row as (count, index) pairs closed by 0 0; for example, indexes {5,5,5,2} become 3 5
// 1 2 0 0.
inline std::vector<std::uint8_t> Rle8Row(const std::vector<std::uint8_t>& indexes) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < indexes.size();) {
    std::size_t run = 1;
    while (i + run < indexes.size() && run < 255 && indexes[i + run] == indexes[i]) ++run;
    out.push_back(static_cast<std::uint8_t>(run));
    out.push_back(indexes[i]);
    i += run;
  }
  out.push_back(0);  // end of line
  out.push_back(0);
  return out;
}

// The bytes of a BMP file holding the picture.
inline std::vector<std::uint8_t> BmpBytes(const Picture& p, Kind kind) {
  const bool palette = kind == Kind::Palette4 || kind == Kind::Palette8 || kind == Kind::Rle8;
  const int bits = kind == Kind::Palette4 ? 4 : palette ? 8 : 24;
  std::vector<TColor> colours;
  if (palette) {
    for (TColor c : p.pixels)
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
  }
  std::vector<std::uint8_t> data;
  for (int i = 0; i < p.height; ++i) {
    // Bottom-up files store the picture's last row first; top-down files keep the picture's own
    // order.
    const int y = kind == Kind::True24TopDown ? i : p.height - 1 - i;
    std::vector<std::uint8_t> row;
    if (palette) {
      row = PaletteRow(p, y, colours, bits);
    } else {
      for (int x = 0; x < p.width; ++x) {
        // The low byte of the colour is written first, then the middle and the high bytes.
        row.push_back(p.At(x, y) & 255);
        row.push_back((p.At(x, y) >> 8) & 255);
        row.push_back((p.At(x, y) >> 16) & 255);
      }
    }
    if (kind == Kind::Rle8) {
      row = Rle8Row(row);
    } else {
      while (row.size() % 4 != 0) row.push_back(0);
    }
    data.insert(data.end(), row.begin(), row.end());
  }
  if (kind == Kind::Rle8) {
    data.push_back(0);  // end of bitmap
    data.push_back(1);
  }
  // The pixel data starts after both headers and 4 bytes per palette entry; for example, 3 colours
  // give 14 + 40 + 12 = 66.
  const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(colours.size());
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, offset + static_cast<std::uint32_t>(data.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(p.width));
  // A negative height, stored as its two's-complement bit pattern, marks rows stored top down.
  Put32(out, static_cast<std::uint32_t>(kind == Kind::True24TopDown ? -p.height : p.height));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bits));
  Put32(out, kind == Kind::Rle8 ? 1 : 0);  // BI_RLE8 or BI_RGB
  Put32(out, static_cast<std::uint32_t>(data.size()));
  // Horizontal and vertical resolution, in pixels per metre.
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<std::uint32_t>(colours.size()));
  Put32(out, 0);
  for (TColor c : colours) Put32(out, c);  // blue, green, red, 0
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A width x height picture whose every pixel comes from pixel(x, y).
template <class PixelAt>
Picture Painted(int width, int height, PixelAt pixel) {
  Picture p{width, height, {}};
  p.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(pixel(x, y));
  return p;
}

// Writes the picture as a new file at path (an existing file or link there
// is replaced, never written through).
inline void WriteBmpFile(const std::filesystem::path& path, const Picture& p,
                         Kind kind = Kind::True24) {
  const std::vector<std::uint8_t> bytes = BmpBytes(p, kind);
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace test_bmp
