// A replace that another program's brief hold on the file stops is tried
// again for about two seconds, with growing pauses; any other failure, or a
// hold that outlasts the time, is given back at once, in the system's words.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/system/files/HeldFileRetry.h"

namespace {

// A file held for the first `heldTries` tries; then the try succeeds, or
// fails for another reason when `thenFails`.
struct TriedFile {
  TriedFile(int held, bool fails) : heldTries(held), thenFails(fails) {}
  int heldTries;
  bool thenFails;
  int tries = 0;
  std::vector<int> pauses;

  std::string Run() {
    return RetryWhileHeld(
        [this](bool& held) -> std::string {
          held = tries++ < heldTries;
          if (held) return "sharing violation";
          return thenFails ? "disk full" : "";
        },
        [this](int ms) { pauses.push_back(ms); });
  }
  int Waited() const { return std::accumulate(pauses.begin(), pauses.end(), 0); }
};

TEST(HeldFileRetryTest, AHoldIsWaitedOutAndOtherFailuresAreNot) {
  struct Case {
    const char* what;
    int heldTries;
    bool thenFails;
    const char* reason;
    int tries;
    std::vector<int> pauses;
  };
  const Case cases[] = {
      {"not held", 0, false, "", 1, {}},
      {"another failure is not tried again", 0, true, "disk full", 1, {}},
      {"held for a moment", 3, false, "", 4, {10, 20, 40}},
      {"held, then another failure", 2, true, "disk full", 3, {10, 20}},
      {"held for a second", 8, false, "", 9, {10, 20, 40, 80, 160, 200, 200, 200}},
  };
  for (const Case& c : cases) {
    TriedFile file{c.heldTries, c.thenFails};
    EXPECT_EQ(file.Run(), c.reason) << c.what;
    EXPECT_EQ(file.tries, c.tries) << c.what;
    EXPECT_EQ(file.pauses, c.pauses) << c.what;
  }
}

// A hold that does not pass: about two seconds of pauses in all, then the
// hold is reported as the failure; a last try comes after the last pause.
TEST(HeldFileRetryTest, AHoldThatOutlastsTwoSecondsIsReported) {
  TriedFile file{1000, false};
  EXPECT_EQ(file.Run(), "sharing violation");
  EXPECT_EQ(file.Waited(), kHeldFileRetryMs);
  EXPECT_EQ(file.tries, static_cast<int>(file.pauses.size()) + 1);
  EXPECT_LE(file.tries, 16) << "not tried over and over";
  for (int ms : file.pauses) {
    EXPECT_GT(ms, 0);
    EXPECT_LE(ms, 200);
  }
}

}  // namespace
