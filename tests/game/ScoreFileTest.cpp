/*
 * Tests for the score file: ReadScoreFile parses up to five lines (name, then four numbers) into a
 * tmy record and throws EInOutError on a bad number or an unreadable path, while FormatScoreFile
 * and WriteScoreFile produce the CRLF-ended bytes. Each test gets a fresh folder in SetUp, works
 * on my.dat inside it through path_, and TearDown deletes the folder, so no case sees another
 * test's files.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/ScoreFile.h"
#include "platform/classes/Exception.h"
#include "tests/common/FailingReplace.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;

namespace {

class ScoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder("score");
    path_ = (folder_ / "my.dat").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  std::string path_;
};

struct ReadCase {
  const char* label;
  std::string contents;
  tmy expected;  // the fields after the read, also after a failed one
  bool fails;
};

// A failed read keeps the fields read before the bad line. For "too large", hi becomes 1, then
// 2147483648 overflows the flag and the read stops, so flag, score and miss keep their starting
// zeros.
TEST_F(ScoreFileTest, ReadsEachFieldAsWrittenOrFailsOnABadNumber) {
  const std::string longZeros(40, '0');
  const ReadCase cases[] = {
      {"shipped file", "\r\n0\r\n0\r\n0\r\n0\r\n", {"", 0, 0, 0, 0}, false},
      {"every field", "ab c\r\n12\r\n1\r\n3\r\n4\r\n", {"ab c", 12, 1, 3, 4}, false},
      {"name kept byte for byte", "\x82\xe0\tX \r\n5\r\n", {"\x82\xe0\tX ", 5, 0, 0, 0}, false},
      {"empty file", "", {"", 0, 0, 0, 0}, false},
      {"first line only", "abc", {"abc", 0, 0, 0, 0}, false},
      {"ends in a number", "n\r\n9", {"n", 9, 0, 0, 0}, false},
      {"CR alone ends lines", "n\r5\r6\r7\r8\r", {"n", 5, 6, 7, 8}, false},
      {"empty lines skipped", "n\r\n\r\n\r\n42\r\n1\r\n", {"n", 42, 1, 0, 0}, false},
      {"text after the number", "n\r\n7 points 8\r\n2\r\n", {"n", 7, 2, 0, 0}, false},
      {"blanks and signs", "n\r\n \t-5\r\n+8\r\n-0\r\n", {"n", -5, 8, 0, 0}, false},
      {"32-bit limits", "n\r\n2147483647\r\n-2147483648\r\n", {"n", INT_MAX, INT_MIN, 0, 0}, false},
      {"only 32 characters taken", "n\r\n" + longZeros + "\r\n5\r\n", {"n", 0, 5, 0, 0}, false},
      {"letters", "n\r\n3\r\nabc\r\n4\r\n", {"n", 3, 0, 0, 0}, true},
      {"digits then letters", "n\r\n12abc\r\n", {"n", 0, 0, 0, 0}, true},
      {"sign alone", "n\r\n-\r\n", {"n", 0, 0, 0, 0}, true},
      {"too large", "n\r\n1\r\n2147483648\r\n", {"n", 1, 0, 0, 0}, true},
      {"too long", "n\r\n" + std::string(33, '1') + "\r\n", {"n", 0, 0, 0, 0}, true},
  };
  for (const ReadCase& c : cases) {
    // The same file is rewritten for every case, so each read sees only that case's bytes.
    WriteBytes(path_, c.contents);
    tmy record;
    bool failed = false;
    try {
      ReadScoreFile(path_, record);
    } catch (const EInOutError&) {
      failed = true;
    }
    EXPECT_EQ(failed, c.fails) << c.label;
    EXPECT_EQ(record.name, c.expected.name) << c.label;
    EXPECT_EQ(record.hi, c.expected.hi) << c.label;
    EXPECT_EQ(record.flag, c.expected.flag) << c.label;
    EXPECT_EQ(record.score, c.expected.score) << c.label;
    EXPECT_EQ(record.miss, c.expected.miss) << c.label;
  }
}

TEST_F(ScoreFileTest, MissingOrUnreadableFileIsAnInputOutputError) {
  tmy record;
  // First the file does not exist at all; then a directory is made at the same path, which exists
  // but cannot be read as a file.
  EXPECT_THROW(ReadScoreFile(path_, record), EInOutError);
  fs::create_directory(path_);
  EXPECT_THROW(ReadScoreFile(path_, record), EInOutError);
}

TEST_F(ScoreFileTest, WritesFiveLinesEndedByCrLf) {
  const std::pair<tmy, std::string> cases[] = {
      {{"", 0, 1, 0, 0}, "\r\n0\r\n1\r\n0\r\n0\r\n"},
      {{"\x83\x82\x83t", -7, 1, 12, 3}, "\x83\x82\x83t\r\n-7\r\n1\r\n12\r\n3\r\n"},
      {{"a b", INT_MAX, INT_MIN, 100, 5}, "a b\r\n2147483647\r\n-2147483648\r\n100\r\n5\r\n"},
  };
  // Checking FormatScoreFile and then the written bytes shows that WriteScoreFile adds nothing to
  // the formatted text. INT_MIN and the raw name bytes also go through unchanged.
  for (const auto& [record, bytes] : cases) {
    EXPECT_EQ(FormatScoreFile(record), bytes);
    WriteScoreFile(path_, record);
    EXPECT_EQ(ReadBytes(path_), bytes);
  }
  // Counting the folder's entries after the writes shows that no temporary file is left beside
  // my.dat.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
      << "nothing but the score file is left in the folder";
}

TEST_F(ScoreFileTest, LoadThenSaveKeepsNameAndBestScore) {
  WriteBytes(path_, "Mofron\r\n-3\r\n0\r\n9\r\n9\r\n");
  tmy record;
  // The loaded record keeps name "Mofron" and the negative best score -3. Only flag, score and
  // miss are replaced before saving.
  ReadScoreFile(path_, record);
  record.flag = 1;
  record.score = 0;
  record.miss = 0;
  WriteScoreFile(path_, record);
  EXPECT_EQ(ReadBytes(path_), "Mofron\r\n-3\r\n1\r\n0\r\n0\r\n");
}

// Writes that fail part-way must leave the old file as it was, name the
// step that failed and the file it worked on, and leave no file beside it.
// Root ignores a read-only folder, so each step is made to fail otherwise
// (tests/common/FailingReplace.h).
TEST_F(ScoreFileTest, FailedWriteKeepsTheOldFileAndSaysWhichStepFailed) {
  const std::string old = "keep\r\n77\r\n1\r\n0\r\n0\r\n";
  const std::string blocked = (folder_ / "blocked").string();
  enum class Fault { Create, Write, Rename, NoFolder };
  struct Case {
    const char* label;
    Fault fault;
    std::string target;  // the score file written
    std::string said;    // the start of the message
  };
  const std::string missing = (folder_ / "no such folder" / "my.dat").string();
  const Case cases[] = {
      {"create", Fault::Create, path_, "Cannot create file \"" + path_ + ".new-"},
      {"write", Fault::Write, path_, "Cannot write file \"" + path_ + ".new-"},
      {"rename", Fault::Rename, blocked, "Cannot replace file \"" + blocked + "\". "},
      {"no folder", Fault::NoFolder, missing, "Cannot create file \"" + missing + ".new-"},
  };
  for (const Case& c : cases) {
    // On platforms where writes cannot be forced to fail, the Write case is skipped.
    if (c.fault == Fault::Write && !kWritesCanBeMadeToFail) continue;
    WriteBytes(path_, old);
    // A non-empty folder at the Rename case's target cannot be overwritten by the final replace.
    // It is recreated every round so each case starts alike.
    fs::create_directories(fs::path(blocked) / "inside");
    std::string message;
    {
      std::optional<BlockedCreate> create;
      std::optional<NoBytesWritten> write;
      if (c.fault == Fault::Create) create.emplace(c.target);
      if (c.fault == Fault::Write) write.emplace();
      try {
        WriteScoreFile(c.target, {"new", 1, 1, 1, 1});
      } catch (const EInOutError& error) {
        message = error.what();
      }
    }
    // Create and write failures name the temporary file, path_ followed by ".new-". A rename
    // failure names the target it could not replace.
    EXPECT_EQ(message.substr(0, c.said.size()), c.said) << c.label << ": " << message;
    EXPECT_EQ(ReadBytes(path_), old) << c.label;
    EXPECT_TRUE(fs::is_directory(blocked)) << c.label;
    // Only the old score file and the blocking folder may remain, so a failed step must remove its
    // temporary file.
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "my.dat" || name == "blocked") << c.label << ": " << name << " is left";
    }
  }
}

}  // namespace
