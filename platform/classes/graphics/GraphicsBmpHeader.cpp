// A guard in front of the BMP decoder: a damaged header can claim a picture of
// billions of pixels, or a colour table of a billion entries, and a decoder
// would try to allocate it before finding that the data is not there. For a
// decoder that reads the file in place, a check that every part the header
// describes lies inside it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/render/BmpDecode.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kBitFields = 3;

std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t ReadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The fields of an info header of at least 40 bytes that say where the rest
// of the file lies; the file holds at least kFileHeaderSize + kInfoHeaderSize.
struct BmpLayout {
  std::uint32_t infoSize;
  std::int32_t width, height;
  std::uint16_t planes, bitCount;
  std::uint32_t compression, imageSize, coloursUsed;
  std::uint32_t pixelOffset;
};

BmpLayout ReadLayout(const unsigned char* bytes) {
  const unsigned char* info = bytes + kFileHeaderSize;
  return {ReadU32(info),
          static_cast<std::int32_t>(ReadU32(info + 4)),
          static_cast<std::int32_t>(ReadU32(info + 8)),
          ReadU16(info + 12),
          ReadU16(info + 14),
          ReadU32(info + 16),
          ReadU32(info + 20),
          ReadU32(info + 32),
          ReadU32(bytes + 10)};
}

// A palette picture indexes at most 2^bits colours; a table said to hold
// more is damage, not a picture.
std::string ColourCountProblem(const BmpLayout& bmp) {
  if (bmp.bitCount > 8 || bmp.coloursUsed <= (std::uint32_t{1} << bmp.bitCount)) return {};
  return "colour table of " + std::to_string(bmp.coloursUsed) + " entries is more than " +
         std::to_string(bmp.bitCount) + "-bit pixels can use";
}

std::uint64_t ColourTableBytes(const BmpLayout& bmp) {
  std::uint64_t entries = bmp.coloursUsed;
  if (entries == 0 && bmp.bitCount <= 8) entries = std::uint64_t{1} << bmp.bitCount;
  const std::uint64_t masks = bmp.compression == kBitFields && bmp.infoSize == 40 ? 12 : 0;
  return entries * 4 + masks;
}

// Whether the pixel array fits in `room` bytes. Run-length data is as long
// as the header says; plain rows are padded to four bytes.
bool PixelsFit(const BmpLayout& bmp, std::uint64_t room) {
  if (bmp.compression == kRle8 || bmp.compression == kRle4) return bmp.imageSize <= room;
  const std::uint64_t width = static_cast<std::uint64_t>(bmp.width);
  const std::uint64_t stride = (width * bmp.bitCount + 31) / 32 * 4;
  const std::uint64_t height = static_cast<std::uint64_t>(std::llabs(std::int64_t{bmp.height}));
  return stride == 0 || height <= room / stride;
}

}  // namespace

std::string CheckBmpHeader(const void* data, std::size_t size, int maxSide) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (size < kFileHeaderSize + 12) return "too short for a BMP header";
  if (bytes[0] != 'B' || bytes[1] != 'M') return "no BMP signature";
  const unsigned char* info = bytes + kFileHeaderSize;
  const std::uint32_t infoSize = ReadU32(info);
  long long width = 0, height = 0;
  if (infoSize == 12) {  // the old OS/2 core header: 16-bit sizes
    width = ReadU16(info + 4);
    height = ReadU16(info + 6);
  } else if (infoSize >= 40 && infoSize <= 124) {
    width = static_cast<std::int32_t>(ReadU32(info + 4));
    height = static_cast<std::int32_t>(ReadU32(info + 8));
    if (height < 0) height = -height;  // rows stored top to bottom
  } else {
    return "unknown BMP header size " + std::to_string(infoSize);
  }
  if (width < 1 || height < 1) return "picture has no pixels";
  if (width > maxSide || height > maxSide) {
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is larger than " + std::to_string(maxSide) + " on a side";
  }
  if (infoSize >= kInfoHeaderSize && size >= kFileHeaderSize + kInfoHeaderSize)
    return ColourCountProblem(ReadLayout(bytes));
  return {};
}

std::string CheckBmpLayout(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (size < kFileHeaderSize + kInfoHeaderSize) return "BMP file is too short";
  const BmpLayout bmp = ReadLayout(bytes);
  if (bmp.infoSize < kInfoHeaderSize) return "BMP info header is not supported";
  if (bmp.planes != 1) return "BMP has more than one plane";
  if (bmp.width < 1) return "BMP width is not positive";
  if (std::string problem = ColourCountProblem(bmp); !problem.empty()) return "BMP " + problem;
  const std::uint64_t fileSize = size;
  const std::uint64_t tableEnd =
      kFileHeaderSize + std::uint64_t{bmp.infoSize} + ColourTableBytes(bmp);
  if (tableEnd > fileSize) return "BMP colour table is truncated";
  if (bmp.pixelOffset < tableEnd || bmp.pixelOffset > fileSize)
    return "BMP pixel data offset is out of the file";
  if (!PixelsFit(bmp, fileSize - bmp.pixelOffset)) return "BMP pixel data is truncated";
  return {};
}
