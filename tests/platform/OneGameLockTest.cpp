// The one-game lock: a second take while the first is held is refused and
// names the holder; the lock ends with the process that held it; it lives
// in the player's runtime folder, else in the player's data folder.
// Only where the system has processes and flock the way these cases use them.
#if __has_include(<sys/wait.h>)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/system/files/OneGameLock.h"
#include "platform/system/files/UserFolders.h"
#include "tests/common/TestFolder.h"

namespace {

class OneGameLockTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = FreshTestFolder("mofron-lock"); }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string Lock(const std::string& name) { return (root_ / name / "mofron.lock").string(); }
  std::filesystem::path root_;
};

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

TEST_F(OneGameLockTest, FirstTakeHoldsTheLockAndASecondIsRefusedWithTheHolder) {
  const std::string path = Lock("not-yet-there");
  const OneGameLock first = TakeOneGameLock(path);
  EXPECT_TRUE(first.taken);
  EXPECT_EQ(Contents(path), std::to_string(getpid()));

  const OneGameLock second = TakeOneGameLock(path);
  EXPECT_FALSE(second.taken);
  EXPECT_EQ(second.holder, getpid());
  // The refused take leaves the holder's note as it was.
  EXPECT_EQ(Contents(path), std::to_string(getpid()));

  // Another player's lock is another file.
  EXPECT_TRUE(TakeOneGameLock(Lock("other-player")).taken);
}

TEST_F(OneGameLockTest, TheLockEndsWithTheProcessThatHeldIt) {
  const std::string path = Lock("runtime");
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(release[1]);  // so that the test's close is the end of the pipe
    char byte = TakeOneGameLock(path).taken ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    (void)!read(release[0], &byte, 1);  // until the test closes its end
    _exit(0);
  }
  close(release[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');

  const OneGameLock whileHeld = TakeOneGameLock(path);
  EXPECT_FALSE(whileHeld.taken);
  EXPECT_EQ(whileHeld.holder, child);

  close(release[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(ready[1]);
  const OneGameLock afterwards = TakeOneGameLock(path);
  EXPECT_TRUE(afterwards.taken);
  EXPECT_EQ(Contents(path), std::to_string(getpid()));
}

TEST_F(OneGameLockTest, LivesInTheRuntimeFolderElseTheDataFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  EXPECT_EQ(OneGameLockPath(), (root_ / "run" / "mofron.lock").string());
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(OneGameLockPath(), (UserDataFolder() / "mofron.lock").string());
  if (saved) setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
#endif
