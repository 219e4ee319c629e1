// The one-game lock: a second take while the first is held is refused and
// names the holder; the lock ends with the process that held it.
// Only where the system has processes and flock the way these cases use them
// (WebAssembly has the headers, but neither).
#if __has_include(<sys/wait.h>) && !defined(__EMSCRIPTEN__)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/system/files/OneGameLock.h"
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

// A holder that is killed, not one that ends politely: a game that crashed
// or was killed must never keep the next one from starting.
TEST_F(OneGameLockTest, TheLockEndsWithTheProcessThatHeldIt) {
  const std::string path = Lock("runtime");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    char byte = TakeOneGameLock(path).taken ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    for (;;) pause();
  }
  // Ends the holder whatever the checks below say.
  struct Holder {
    pid_t pid;
    void End() {
      if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
      pid = 0;
    }
    ~Holder() { End(); }
  } holder{child};
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  ASSERT_EQ(byte, 'y');

  const OneGameLock whileHeld = TakeOneGameLock(path);
  EXPECT_FALSE(whileHeld.taken);
  EXPECT_EQ(whileHeld.holder, child);

  holder.End();
  const OneGameLock afterwards = TakeOneGameLock(path);
  EXPECT_TRUE(afterwards.taken);
  EXPECT_EQ(Contents(path), std::to_string(getpid()));
}

}  // namespace
#endif
