#pragma once
// Turns the bytes of a BMP file into 0x00RRGGBB pixels. The decoding itself is
// a library's job and lives in the back end; this header is all the rest of
// the platform sees of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;  // Width * Height, rows top to bottom, 0x00RRGGBB
};

// Checks the file and info headers before any decoder sees the data: the
// signature, a known header size, width and height from 1 to maxSide, and
// a colour table no larger than the pixels' bit depth can use.
// Returns an empty string when they look sound, else what is wrong.
std::string CheckBmpHeader(const void* data, std::size_t size, int maxSide);

// For a decoder that reads a BMP with an info header of at least 40 bytes
// straight from memory (GDI): checks that the colour table and the pixel
// array the header describes lie inside the file, and again that the table
// has no more entries than the pixels' bit depth can use. Every size is worked out
// in 64 bits, so that no header can wrap it where size_t has 32. Returns an
// empty string when the layout is sound, else what is wrong.
std::string CheckBmpLayout(const void* data, std::size_t size);

// Decodes a whole BMP file held in memory. Returns false and says why in
// `error` when the bytes are not a picture the decoder can read; `out` is
// then left untouched. The caller has already passed CheckBmpHeader.
bool DecodeBmp(const void* data, std::size_t size, DecodedPicture& out, std::string& error);
