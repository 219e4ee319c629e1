/*
 * Checks that TBitmap reads BMP data from a file and from memory for every kind the test writer
 * produces, and that bad input raises a typed error. Each test gets bytes from BmpBytes, loads
 * them and compares the result pixel by pixel with the Picture they were made from. The failure
 * tests first give the bitmap a known 2 x 2 picture, then check after each failed load that the
 * picture is still there. A random test cuts or overwrites bytes of good files, with a fixed seed
 * so every run tries the same inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/classes/Exception.h"
#include "platform/classes/graphics/Graphics.h"
#include "tests/common/BmpWriter.h"

namespace {

using namespace test_bmp;

// 5 x 3 (odd width, so rows are padded) with 15 different colours, few enough for 4 bits;
// the bottom row has a run of one colour for RLE.
Picture SamplePicture() {
  Picture p{5, 3, {}};
  // Pixels are appended row by row from the top. For example (1, 0) is RGB(43, 7, 250), and
  // bottom-row pixels x = 2..4 all share RGB(10, 200, 30).
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      p.pixels.push_back(y == 2 && x > 1 ? RGB(10, 200, 30)
                                         : RGB(40 * x + 3, 90 * y + 7, 250 - x * y));
  return p;
}

std::string TempPath(const std::string& name) {
  // gtest's TempDir ends in a path separator, so the name is appended directly.
  return ::testing::TempDir() + "canvas_" + name;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Binary mode keeps the bytes untranslated, and trunc lets a reused path such as "damaged.bmp"
  // replace the previous case's contents.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void ExpectPicture(const TBitmap& bitmap, const Picture& want) {
  // ASSERT returns only from this helper, and it does so before the pixel loop would read past a
  // picture of the wrong size.
  ASSERT_EQ(bitmap.Width(), want.width);
  ASSERT_EQ(bitmap.Height(), want.height);
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      EXPECT_EQ(bitmap.Pixel(x, y), want.At(x, y)) << x << "," << y;
}

// A bitmap holding a known 2 x 2 picture, to see that failed loads keep it.
void GiveOldPicture(TBitmap& bitmap) {
  bitmap.SetSize(2, 2);
  bitmap.SetPixel(1, 1, RGB(1, 2, 3));
}
void ExpectOldPicture(const TBitmap& bitmap) {
  ASSERT_EQ(bitmap.Width(), 2);
  ASSERT_EQ(bitmap.Height(), 2);
  // The untouched pixel must still be white, since SetSize whitens every pixel, so a load that
  // wrote part of a picture and then failed shows up here.
  EXPECT_EQ(bitmap.Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(bitmap.Pixel(1, 1), RGB(1, 2, 3));
}

class BitmapLoadFormats : public ::testing::TestWithParam<Kind> {};

TEST_P(BitmapLoadFormats, FileReadsEveryPixel) {
  const Picture picture = SamplePicture();
  const std::string path =
      TempPath("format" + std::to_string(static_cast<int>(GetParam())) + ".bmp");
  WriteFile(path, BmpBytes(picture, GetParam()));
  TBitmap bitmap;
  GiveOldPicture(bitmap);
  const auto before = bitmap.Version();
  bitmap.LoadFromFile(path);
  ExpectPicture(bitmap, picture);
  // A successful load must raise Version above its value before the load.
  EXPECT_GT(bitmap.Version(), before);
  std::remove(path.c_str());
}

TEST_P(BitmapLoadFormats, MemoryReadsEveryPixel) {
  const Picture picture = SamplePicture();
  const std::vector<std::uint8_t> bytes = BmpBytes(picture, GetParam());
  TBitmap bitmap;
  bitmap.LoadFromMemory(bytes.data(), bytes.size());
  ExpectPicture(bitmap, picture);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BitmapLoadFormats,
                         ::testing::Values(Kind::Palette4, Kind::Palette8, Kind::Rle8, Kind::True24,
                                           Kind::True24TopDown));

TEST(BitmapLoad, MissingFileOrFolderRaisesOpenErrorNamingThePath) {
  // The second path is the temp folder itself, so opening a directory must also raise EFOpenError
  // with the path in the message.
  for (const std::string& path : {TempPath("no_such_picture.bmp"), ::testing::TempDir()}) {
    SCOPED_TRACE(path);
    TBitmap bitmap;
    GiveOldPicture(bitmap);
    try {
      bitmap.LoadFromFile(path);
      // ADD_FAILURE does not leave the loop, so ExpectOldPicture still runs for this path.
      ADD_FAILURE() << "no error";
    } catch (const EFOpenError& e) {
      EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
    }
    ExpectOldPicture(bitmap);
  }
}

// Overwrites the 32-bit little-endian width at byte 18 and height at byte 22 of a copy. Converting
// to uint32_t first makes the shifts of a negative value well defined: -(1 << 30) becomes
// 0xC0000000, written as 00 00 00 C0.
std::vector<std::uint8_t> WithSize(std::vector<std::uint8_t> bytes, std::int32_t width,
                                   std::int32_t height) {
  for (int i = 0; i < 4; ++i) {
    bytes[18 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
    bytes[22 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
  }
  return bytes;
}

TEST(BitmapLoad, DamagedFilesRaiseInvalidGraphicAndKeepTheOldPicture) {
  const std::vector<std::uint8_t> good8 = BmpBytes(SamplePicture(), Kind::Palette8);
  const std::vector<std::uint8_t> good24 = BmpBytes(SamplePicture(), Kind::True24);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // The truncations cut good files at 30 bytes, at 70 bytes, or 20 bytes short of the end. "large
  // but data missing" claims 4000 x 4000 while keeping the 5 x 3 picture's 8-bit data.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}},
      {"header only", std::vector<std::uint8_t>(good24.begin(), good24.begin() + 30)},
      {"palette cut", std::vector<std::uint8_t>(good8.begin(), good8.begin() + 70)},
      {"pixels cut", std::vector<std::uint8_t>(good24.begin(), good24.end() - 20)},
      {"huge width", WithSize(good24, 1 << 30, 3)},
      {"huge height", WithSize(good24, 5, -(1 << 30))},
      {"just over the side limit", WithSize(good24, TBitmap::kMaxPictureSide + 1, 3)},
      {"large but data missing", WithSize(good8, 4000, 4000)},
      {"zero width", WithSize(good24, 0, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("damaged.bmp");
    WriteFile(path, c.bytes);
    TBitmap bitmap;
    GiveOldPicture(bitmap);
    // The same bytes go through both the file path and the memory path, and each must raise
    // EInvalidGraphic and keep the old picture.
    EXPECT_THROW(bitmap.LoadFromFile(path), EInvalidGraphic);
    ExpectOldPicture(bitmap);
    EXPECT_THROW(bitmap.LoadFromMemory(c.bytes.data(), c.bytes.size()), EInvalidGraphic);
    ExpectOldPicture(bitmap);
    std::remove(path.c_str());
  }
}

TEST(BitmapLoad, RandomlyDamagedFilesEitherLoadOrRaiseInvalidGraphic) {
  // std::mt19937's sequence is fixed by the standard, so this seed gives the same damaged inputs
  // on every platform.
  std::mt19937 dice(2026);
  for (Kind kind : {Kind::Palette4, Kind::Rle8, Kind::True24}) {
    const std::vector<std::uint8_t> good = BmpBytes(SamplePicture(), kind);
    for (int i = 0; i < 300; ++i) {
      std::vector<std::uint8_t> bytes = good;
      // Every third trial truncates the file to a random length shorter than the whole, possibly
      // zero. The other trials overwrite four random bytes with random values.
      if (i % 3 == 0) {
        bytes.resize(dice() % bytes.size());
      } else {
        for (int k = 0; k < 4; ++k)
          bytes[dice() % bytes.size()] = static_cast<std::uint8_t>(dice());
      }
      TBitmap bitmap;
      try {
        bitmap.LoadFromMemory(bytes.data(), bytes.size());
        EXPECT_LE(bitmap.Width(), TBitmap::kMaxPictureSide);
        EXPECT_LE(bitmap.Height(), TBitmap::kMaxPictureSide);
      } catch (const EInvalidGraphic&) {
        // The bitmap starts empty, so a refused load must leave it empty.
        EXPECT_TRUE(bitmap.Empty());
      }
    }
  }
}

TEST(BitmapLoad, InvalidGraphicMessageNamesTheFile) {
  const std::string path = TempPath("not_a_picture.bmp");
  WriteFile(path, {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
  TBitmap bitmap;
  try {
    bitmap.LoadFromFile(path);
    FAIL() << "no error";
  } catch (const EInvalidGraphic& e) {
    // EInvalidGraphic's message must contain the file's path, as EFOpenError's does.
    EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
  }
  std::remove(path.c_str());
}

}  // namespace
