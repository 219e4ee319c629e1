// Replacing a file whole, as the score file, the settings file and the
// first copy of the shipped score do.
// Where processes fork and files can be kept from growing, as these cases need.
#if __has_include(<sys/wait.h>)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "platform/system/files/WriteFileAtomically.h"
#include "tests/common/FailingReplace.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestFolder.h"

namespace {

namespace fs = std::filesystem;

class WriteFileAtomicallyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder("replace");
    path_ = (folder_ / "my.dat").string();
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.insert(entry.path().filename().string());
    return names;
  }
  fs::path folder_;
  std::string path_;
};

// A process id that surely runs no more: a child's, once it has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Another copy of the game may be writing its own temporary file beside
// the same file at this moment: ours never writes into it nor removes it,
// whatever it is named (also the one name every replace once used).
TEST_F(WriteFileAtomicallyTest, NeverTouchesAnotherProcesssFileBesideIt) {
  const std::string others[] = {path_ + ".new", path_ + ".new-1-0",
                                path_ + ".new-" + std::to_string(getppid()) + "-7"};
  for (const std::string& other : others) WriteBytes(other, "theirs, half-written");
  for (const char* bytes : {"first", "second"}) {
    ASSERT_EQ(WriteFileAtomically(path_, bytes), std::nullopt);
    EXPECT_EQ(ReadBytes(path_), bytes);
    for (const std::string& other : others)
      EXPECT_EQ(ReadBytes(other), "theirs, half-written") << other;
  }
}

// What a replace that was killed half-way left (its process is gone) is
// removed by the next one; so is what a failed replace of this process
// made, at once.
TEST_F(WriteFileAtomicallyTest, RemovesWhatAFailedReplaceLeft) {
  if (!kWritesCanBeMadeToFail) GTEST_SKIP() << "no write can be made to fail here";
  const std::string leftover = path_ + ".new-" + std::to_string(EndedProcess()) + "-3";
  WriteBytes(leftover, "half");
  WriteBytes(path_, "old");
  {
    const NoBytesWritten full;
    const auto failure = WriteFileAtomically(path_, "new");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, TReplaceFailure::Write);
  }
  EXPECT_EQ(ReadBytes(path_), "old");
  EXPECT_EQ(Names(), (std::set<std::string>{"my.dat", fs::path(leftover).filename().string()}))
      << "the failed replace's own file is gone";
  ASSERT_EQ(WriteFileAtomically(path_, "new"), std::nullopt);
  EXPECT_EQ(ReadBytes(path_), "new");
  EXPECT_EQ(Names(), std::set<std::string>{"my.dat"});
}

// Two writers replacing the same file at once, each with whole contents of
// its own: a reader only ever finds one of them whole, never a mixture or
// a cut one, and every replace succeeds.
TEST_F(WriteFileAtomicallyTest, WritersAtOnceNeverMixTheirBytes) {
  const std::string a(200000, 'a'), b(100000, 'b');
  WriteBytes(path_, a);
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  auto writer = [&](const std::string& bytes) {
    for (int i = 0; i < 40; ++i)
      if (WriteFileAtomically(path_, bytes)) ++failures;
  };
  std::thread first(writer, a), second(writer, b);
  std::thread reader([&] {
    while (!done) {
      const std::string read = ReadBytes(path_);
      if (read != a && read != b) ++failures;
    }
  });
  first.join();
  second.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Names(), std::set<std::string>{"my.dat"});
}

}  // namespace
#endif
