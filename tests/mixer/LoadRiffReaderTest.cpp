// The RIFF reader under the wave loader: chunk walking over memory images
// and disk files, and its refusals. Sizes in these images lie on purpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "WavWriter.h"
#include "platform/system/media/Riff.h"

namespace {

using wav::Bytes;

// Lets each Reader close through mmioClose when it leaves scope, including when an ASSERT returns
// early.
struct CloseReader {
  void operator()(TMmioFile* file) const { mmioClose(file, 0); }
};
using Reader = std::unique_ptr<TMmioFile, CloseReader>;

// The length goes in as a signed 32-bit count, the type the descriptor's field holds.
MMIOINFO MemoryInfo(const Bytes& image) {
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = reinterpret_cast<const char*>(image.data());
  info.cchBuffer = static_cast<std::int32_t>(image.size());
  return info;
}

// A null file name with a memory descriptor opens the image. A refusal leaves the Reader empty,
// which the tests check with ASSERT_TRUE.
Reader OpenMemory(const Bytes& image) {
  MMIOINFO info = MemoryInfo(image);
  return Reader(mmioOpen(nullptr, &info, MMIO_READ));
}

std::string TempPath(const char* name) {
  return ::testing::TempDir() + "riff_reader_" + name;
}

// Finds RIFF/WAVE, then the chunk with the given id inside it; returns its
// contents as far as the source holds them (at most want bytes), or
// "not found".
std::string FindInWave(TMmioFile* file, const char* id, std::int32_t want = 64) {
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != 0) return "no RIFF";
  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC(id[0], id[1], id[2], id[3]);
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != 0) return "not found";
  // The buffer starts at `want` bytes and shrinks to what mmioRead returned. A negative return
  // gives an empty string, which differs from the "not found" and "no RIFF" texts.
  std::string contents(static_cast<std::size_t>(want), '\0');
  const std::int32_t got = mmioRead(file, contents.data(), want);
  contents.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return contents;
}

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// The walk skips each chunk by its size rounded up to even. So "abc" written without its pad byte
// lands the walk one byte late, and the data chunk is missed. A RIFF size of 4 + 10 covers "WAVE"
// plus the junk chunk's 8-byte header and "ab", so the form ends just before "data". A size near
// 2^32 skips past the end of the source. A wanted chunk that is too large still yields the bytes
// that exist.
TEST(RiffReader, WalksChunksByTheirPaddedSize) {
  struct Case {
    const char* name;
    Bytes image;
    std::string expected;
  };
  const Case cases[] = {
      {"odd chunk with its pad byte", wav::Riff({{"junk", Text("abc")}, {"data", Text("xy")}}),
       "xy"},
      {"odd chunk without its pad byte",
       wav::Riff({{"junk", Text("abc"), {}, false}, {"data", Text("xy")}}), "not found"},
      {"RIFF declaring more than the file holds",
       wav::Riff({{"junk", Text("ab")}, {"data", Text("xy")}}, "WAVE", 0xFFFFFFF0u), "xy"},
      {"RIFF ending before the chunk",
       wav::Riff({{"junk", Text("ab")}, {"data", Text("xy")}}, "WAVE", 4 + 10), "not found"},
      {"chunk size near 2^32 before the wanted one",
       wav::Riff({{"junk", Text("ab"), 0xFFFFFFFFu}, {"data", Text("xy")}}), "not found"},
      {"wanted chunk declaring more than the file holds",
       wav::Riff({{"data", Text("xy"), 0xFFFFFFFEu}}), "xy"},
      {"other top-level chunk before the RIFF",
       [] {
         // A LIST chunk at top level ahead of the RIFF, which MMIO_FINDRIFF must step over.
         Bytes image;
         wav::PutChunk(image, {"LIST", Text("INFOzz")});
         const Bytes riff = wav::Riff({{"data", Text("xy")}});
         image.insert(image.end(), riff.begin(), riff.end());
         return image;
       }(),
       "xy"},
      {"RIFF of another form", wav::Riff({{"data", Text("xy")}}, "AVI "), "no RIFF"},
      {"header cut short", Bytes{'R', 'I', 'F', 'F', 4, 0}, "no RIFF"},
      {"empty image", Bytes{}, "no RIFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh reader, so no position carries over between cases.
    Reader file = OpenMemory(c.image);
    ASSERT_TRUE(file);
    EXPECT_EQ(FindInWave(file.get(), "data"), c.expected);
  }
}

TEST(RiffReader, AscendLeavesAChunkPastItsPadByte) {
  const Bytes image = wav::Riff({{"fmt ", Text("12345")}, {"data", Text("xy")}});
  Reader file = OpenMemory(image);
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(file.get(), &riff, nullptr, MMIO_FINDRIFF), 0u);
  // The RIFF's data starts at byte 8, at its form type "WAVE".
  EXPECT_EQ(riff.dwDataOffset, 8);
  MMCKINFO fmt{};
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  ASSERT_EQ(mmioDescend(file.get(), &fmt, &riff, MMIO_FINDCHUNK), 0u);
  char first[3] = {};
  EXPECT_EQ(mmioRead(file.get(), first, 2), 2);
  EXPECT_EQ(std::string(first), "12");
  // Reading 2 of the 5 bytes does not matter here, since ascending goes to the chunk's padded end.
  // That is 12 + 8 + 5 + 1 pad = 26, the data chunk's header.
  ASSERT_EQ(mmioAscend(file.get(), &fmt, 0), 0u);
  EXPECT_EQ(mmioSeek(file.get(), 0, SEEK_CUR), 12 + 8 + 6);
  MMCKINFO any{};
  // Flag 0 takes the next header whatever its id.
  ASSERT_EQ(mmioDescend(file.get(), &any, &riff, 0), 0u);
  EXPECT_EQ(any.ckid, mmioFOURCC('d', 'a', 't', 'a'));
  EXPECT_EQ(any.cksize, 2u);
  // Positioned on the contents "xy": too short to be another header.
  EXPECT_EQ(mmioDescend(file.get(), &any, &riff, 0), MMIOERR_CHUNKNOTFOUND);
}

// Thousands of empty chunks: the disk reader must walk them through its
// window buffer, across window boundaries, and read the same bytes as memory.
TEST(RiffReader, DiskAndMemoryAgreeAcrossManyTinyChunks) {
  // 5000 chunks of 8 header bytes each put the data 40000 bytes in. Asking for 30000 stops at the
  // chunk's 20000 bytes.
  std::vector<wav::Chunk> chunks(5000, wav::Chunk{"tiny", {}});
  chunks.push_back({"odd!", Text("q")});
  chunks.push_back({"data", wav::Ramp(20000)});
  const Bytes image = wav::Riff(chunks);
  const std::string path = TempPath("tiny.wav");
  ASSERT_TRUE(wav::WriteFile(path, image));

  Reader memory = OpenMemory(image);
  Reader disk(mmioOpen(path.c_str(), nullptr, MMIO_READ));
  ASSERT_TRUE(memory && disk);
  const std::string fromMemory = FindInWave(memory.get(), "data", 30000);
  EXPECT_EQ(fromMemory.size(), 20000u);
  EXPECT_EQ(FindInWave(disk.get(), "data", 30000), fromMemory);
  // The disk file must hold exactly the image, with nothing added or cut.
  EXPECT_EQ(mmioSeek(disk.get(), 0, SEEK_END), static_cast<std::int64_t>(image.size()));
  std::remove(path.c_str());
}

// Over a 10-byte source, a read of 16 at offset 8 returns 2 (bytes 8 and 9), and the next read
// returns 0. Seeking past the end succeeds, but reads there return 0. A negative count gives -1,
// and so does seeking to 10 - 11, before the start.
TEST(RiffReader, ReadsStopAtTheEndOfTheSource) {
  const Bytes image = wav::Ramp(10);
  Reader file = OpenMemory(image);
  std::uint8_t buffer[16];
  EXPECT_EQ(mmioSeek(file.get(), 8, SEEK_SET), 8);
  EXPECT_EQ(mmioRead(file.get(), buffer, 16), 2);
  EXPECT_EQ(buffer[1], image[9]);
  EXPECT_EQ(mmioRead(file.get(), buffer, 16), 0);
  EXPECT_EQ(mmioSeek(file.get(), 1000, SEEK_SET), 1000);
  EXPECT_EQ(mmioRead(file.get(), buffer, 16), 0);
  EXPECT_EQ(mmioRead(file.get(), buffer, -1), -1);
  EXPECT_EQ(mmioSeek(file.get(), -11, SEEK_END), -1);
}

TEST(RiffReader, OpenRefusalsLeaveTheirCode) {
  const Bytes image = wav::Ramp(4);
  struct Case {
    const char* name;
    MMIOINFO info;
    std::uint32_t flags;
    std::uint32_t code;
  };
  MMIOINFO negative = MemoryInfo(image);
  negative.cchBuffer = -1;
  MMIOINFO noAddress = MemoryInfo(image);
  noAddress.pchBuffer = nullptr;
  MMIOINFO otherProcedure = MemoryInfo(image);
  otherProcedure.fccIOProc = mmioFOURCC('D', 'O', 'S', ' ');
  const Case cases[] = {
      {"negative size", negative, MMIO_READ, MMIOERR_CANNOTOPEN},
      {"size without an address", noAddress, MMIO_READ, MMIOERR_CANNOTOPEN},
      {"unknown I/O procedure", otherProcedure, MMIO_READ, MMIOERR_CANNOTOPEN},
      {"opened for writing", MemoryInfo(image), MMIO_READWRITE, MMIOERR_CANNOTWRITE},
  };
  // Each case is taken by copy because the array is const and mmioOpen writes wErrorRet into the
  // descriptor passed to it.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mmioOpen(nullptr, &c.info, c.flags), nullptr);
    EXPECT_EQ(c.info.wErrorRet, c.code);
  }
  MMIOINFO disk{};
  const std::string missing = TempPath("missing.wav");
  EXPECT_EQ(mmioOpen(missing.c_str(), &disk, MMIO_READ), nullptr);
  EXPECT_EQ(disk.wErrorRet, MMIOERR_FILENOTFOUND);
  // Closing null reports an invalid file rather than succeeding.
  EXPECT_EQ(mmioClose(nullptr, 0), MMIOERR_INVALIDFILE);
}

}  // namespace
