// BMP decoding of our own: the browser decodes pictures only asynchronously
// and Node not at all, while the game loads its pictures in one call. Reads
// the OS/2 core header and the Windows info headers; 1, 4 and 8-bit palette
// pictures, uncompressed or run-length coded (RLE8, RLE4); 16, 24 and 32-bit
// pictures, with or without colour masks. Every byte is checked to lie
// inside the file before it is read.
#include <cstring>

#include "platform/render/BmpDecode.h"

namespace {

// The file header comes before every info header, and the pixel data offset lies at byte 10 of it.
constexpr std::size_t kFileHeaderSize = 14;
enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  // Tests at + count <= size without overflow by comparing count with size - at. For example, size
  // 20, at 18, count 4 fails because 4 > 2. U32 and U16 check nothing, so every read they make
  // must be covered by an earlier Has.
  bool Has(std::size_t at, std::size_t count) const { return at <= size && count <= size - at; }
  std::uint32_t U32(std::size_t at) const {
    // The top byte is widened to 32 bits before the shift by 24, so a byte of 0x80 or more never
    // shifts into int's sign bit.
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | std::uint32_t{data[at + 3]} << 24;
  }
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
  }
};

// The height is kept positive, with topDown recording the stored sign. The masks are set only for
// bit-field pictures, and for 16-bit pictures in DecodeRows.
struct Header {
  std::uint32_t size = 0;
  int width = 0, height = 0;
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t coloursUsed = 0;
  std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue
};

// Carries the state through ReadHeader, CheckFormat, ReadPalette and then one row decoder, in that
// order. Each step returns false through Fail, leaving the reason in error.
struct Decoding {
  Bytes file;
  Header header;
  std::vector<std::uint32_t> palette;
  DecodedPicture picture;
  std::string error;

  bool Fail(const char* why) {
    error = why;
    return false;
  }
  // Row y counted from the top of the picture.
  std::uint32_t* Row(int y) {
    return picture.Pixels.data() + static_cast<std::size_t>(y) * picture.Width;
  }
  // The stored row number (bottom to top unless the height said otherwise).
  int RowFromStored(int stored) const {
    // For example, at height 10 stored row 0 becomes row 9.
    return header.topDown ? stored : picture.Height - 1 - stored;
  }
};

bool ReadHeader(Decoding& d) {
  const Bytes& f = d.file;
  Header& h = d.header;
  h.size = f.U32(kFileHeaderSize);
  const std::size_t at = kFileHeaderSize;
  // A 12-byte header has 16-bit sizes and no compression or colour count, so those fields keep
  // their defaults. Its bytes lie within the 26 bytes DecodeBmp has already checked.
  if (h.size == 12) {
    h.width = f.U16(at + 4);
    h.height = f.U16(at + 6);
    h.bits = f.U16(at + 10);
    return true;
  }
  if (!f.Has(at, h.size)) return d.Fail("BMP info header is truncated");
  h.width = static_cast<std::int32_t>(f.U32(at + 4));
  const auto height = static_cast<std::int32_t>(f.U32(at + 8));
  // A negative height means the rows are stored from the top down.
  h.topDown = height < 0;
  h.height = h.topDown ? -height : height;
  h.bits = f.U16(at + 14);
  h.compression = f.U32(at + 16);
  h.coloursUsed = f.U32(at + 32);
  if (h.compression == kBitFields) {
    // In the larger headers the masks are fields; after the plain one they follow it.
    const std::size_t masks = h.size >= 52 ? at + 40 : at + h.size;
    if (!f.Has(masks, 12)) return d.Fail("BMP colour masks are truncated");
    for (int i = 0; i < 3; ++i) h.masks[i] = f.U32(masks + 4 * static_cast<std::size_t>(i));
  }
  return true;
}

bool CheckFormat(Decoding& d) {
  const Header& h = d.header;
  const bool palette = h.bits == 1 || h.bits == 4 || h.bits == 8;
  switch (h.compression) {
    case kRgb:
      if (palette || h.bits == 16 || h.bits == 24 || h.bits == 32) return true;
      break;
    // Run-length pictures are accepted only bottom-up, matching DecodeRunLength's stored-row
    // counting.
    case kRle8:
      if (h.bits == 8 && !h.topDown) return true;
      break;
    case kRle4:
      if (h.bits == 4 && !h.topDown) return true;
      break;
    case kBitFields:
      if (h.bits == 16 || h.bits == 32) return true;
      break;
  }
  return d.Fail("BMP pixel format is not supported");
}

bool ReadPalette(Decoding& d) {
  const Header& h = d.header;
  if (h.bits > 8) return true;
  const std::uint32_t most = 1u << h.bits;
  // A count of 0, or a 12-byte header with no count field, means the full table. For example, a
  // 4-bit picture gets 16 entries.
  const std::uint32_t count = h.coloursUsed == 0 || h.size == 12 ? most : h.coloursUsed;
  if (count > most) return d.Fail("BMP colour table is too large");
  // Entries are blue, green, red, plus a fourth byte in the larger headers.
  const std::size_t entry = h.size == 12 ? 3 : 4;
  const std::size_t at = kFileHeaderSize + h.size + (h.compression == kBitFields ? 12 : 0);
  if (!d.file.Has(at, count * entry)) return d.Fail("BMP colour table is truncated");
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* c = d.file.data + at + i * entry;  // blue, green, red
    d.palette.push_back(std::uint32_t{c[2]} << 16 | c[1] << 8 | c[0]);
  }
  return true;
}

// A masked channel scaled to 0..255.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask gives 0, which also keeps the shift loop from running forever.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const std::uint32_t top = mask >> shift;
  // Shifts the channel down and scales its largest value to 255 with rounding. For example, mask
  // 0x7C00 gives shift 10 and top 31, so value 16 becomes (16 * 255 + 15) / 31 = 132.
  return (((pixel & mask) >> shift) * 255 + top / 2) / top;
}

std::uint32_t Masked(const Header& h, std::uint32_t pixel) {
  return Channel(pixel, h.masks[0]) << 16 | Channel(pixel, h.masks[1]) << 8 |
         Channel(pixel, h.masks[2]);
}

bool DecodeRows(Decoding& d, std::size_t offset) {
  Header& h = d.header;
  if (h.compression == kRgb && h.bits == 16) {
    // A 16-bit picture without masks is read as five bits each of red, green and blue.
    h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
  }
  // Rows are padded to whole 4-byte words. For example, width 3 at 24 bits is 72 bits, rounded up
  // to 3 words, or 12 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(h.width) * h.bits + 31) / 32) * 4;
  // The whole pixel area is checked once, so the reads in the loop below need no checks of their
  // own.
  if (!d.file.Has(offset, stride * static_cast<std::size_t>(h.height)))
    return d.Fail("BMP pixel data is truncated");
  for (int stored = 0; stored < h.height; ++stored) {
    const std::uint8_t* in = d.file.data + offset + stride * static_cast<std::size_t>(stored);
    std::uint32_t* out = d.Row(d.RowFromStored(stored));
    for (int x = 0; x < h.width; ++x) {
      std::uint32_t pixel = 0;
      if (h.bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * h.bits;
        // Packed indexes run from the high bit down. For example, at 4 bits pixel 3 starts at bit
        // 12, in byte 1, with a shift of 8 - 4 - 4 = 0, so it is the low nibble.
        const std::uint32_t index = (in[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        // A table shorter than the full one makes high indexes fail here rather than read past the
        // palette.
        if (index >= d.palette.size()) return d.Fail("BMP pixel is not in the colour table");
        pixel = d.palette[index];
      } else if (h.bits == 16) {
        pixel = Masked(h, static_cast<std::uint32_t>(in[2 * x] | in[2 * x + 1] << 8));
      } else if (h.bits == 24) {
        pixel = std::uint32_t{in[3 * x + 2]} << 16 | in[3 * x + 1] << 8 | in[3 * x];
      } else {
        const std::uint32_t word = Bytes{in + 4 * x, 4}.U32(0);
        // Plain 32-bit pixels drop the top byte.
        pixel = h.compression == kBitFields ? Masked(h, word) : word & 0x00FFFFFFu;
      }
      out[x] = pixel;
    }
  }
  return true;
}

// Run-length coded rows, bottom to top; pixels a code skips keep colour 0.
bool DecodeRunLength(Decoding& d, std::size_t offset) {
  const Header& h = d.header;
  const bool four = h.compression == kRle4;
  const Bytes& f = d.file;
  std::size_t at = offset;
  int x = 0, stored = 0;
  auto put = [&](std::uint32_t index) {
    if (index >= d.palette.size()) return d.Fail("BMP pixel is not in the colour table");
    // Every pixel write is bounds-checked here, so end-of-line codes and moves may push x or the
    // row past the picture without a check of their own.
    if (x >= h.width || stored >= h.height) return d.Fail("BMP run goes outside the picture");
    d.Row(d.RowFromStored(stored))[x++] = d.palette[index];
    return true;
  };
  // The loop ends only at the end-of-picture code or a failure; running out of data fails through
  // Has.
  while (true) {
    if (!f.Has(at, 2)) return d.Fail("BMP pixel data is truncated");
    const std::uint8_t count = f.data[at], value = f.data[at + 1];
    at += 2;
    if (count > 0) {  // a run of one index (two alternating ones in RLE4)
      // In RLE4 the run alternates between the high nibble and the low nibble, high first.
      for (int i = 0; i < count; ++i)
        if (!put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value)) return false;
    } else if (value == 0) {  // end of line
      x = 0, ++stored;
    } else if (value == 1) {  // end of picture
      return true;
    } else if (value == 2) {  // move right and up
      if (!f.Has(at, 2)) return d.Fail("BMP pixel data is truncated");
      x += f.data[at], stored += f.data[at + 1];
      at += 2;
    } else {  // `value` indexes given literally, padded to whole words
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      if (!f.Has(at, bytes)) return d.Fail("BMP pixel data is truncated");
      for (int i = 0; i < value; ++i) {
        const std::uint8_t byte = f.data[at + (four ? i / 2 : i)];
        if (!put(four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte)) return false;
      }
      // Literal data is padded to an even byte count. For example, 3 RLE8 indexes take 4 bytes.
      at += (bytes + 1) & ~std::size_t{1};
    }
  }
}

}  // namespace

bool DecodeBmp(const void* data, std::size_t size, DecodedPicture& out, std::string& error) {
  Decoding d{{static_cast<const std::uint8_t*>(data), size}, {}, {}, {}, {}};
  // Checks the file header plus 12 bytes, the smallest info header, before anything is read.
  if (!d.file.Has(0, kFileHeaderSize + 12)) {
    error = "BMP file is too short";
    return false;
  }
  const std::size_t offset = d.file.U32(10);
  bool done = ReadHeader(d) && CheckFormat(d) && ReadPalette(d);
  if (done) {
    d.picture.Width = d.header.width;
    d.picture.Height = d.header.height;
    // Every pixel starts as palette entry 0, or 0 without a palette, which is the colour
    // run-length skips leave.
    d.picture.Pixels.assign(static_cast<std::size_t>(d.header.width) * d.header.height,
                            d.palette.empty() ? 0 : d.palette[0]);
    // Only the start of the pixel data is checked here; the decoders check the rest.
    if (offset > size) done = d.Fail("BMP pixel data offset is out of the file");
  }
  if (done) {
    const bool runLength = d.header.compression == kRle8 || d.header.compression == kRle4;
    done = runLength ? DecodeRunLength(d, offset) : DecodeRows(d, offset);
  }
  if (!done) {
    error = d.error;
    return false;
  }
  // The picture is moved into out only on success; on failure out is left untouched.
  out = std::move(d.picture);
  return true;
}
