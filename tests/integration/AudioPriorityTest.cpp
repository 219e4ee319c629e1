// The sound threads' real-time priority and the locks they share with the
// game's threads, on the system's real scheduler: they need the right to
// real-time scheduling (root, or a real-time limit), and say SKIPPED
// without it.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/sdl/AudioThreadPriority.h"
#include "platform/system/media/AudioMutex.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

pid_t ThreadId() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

int Policy() {
  return sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
}

// Field `index` (counted from the state, 0) of a thread's /proc stat line.
std::string StatField(pid_t thread, int index) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 0; i <= index && fields >> field; ++i) {
  }
  return field;
}
// The scheduler's priority as /proc shows it: 20 for a normal thread,
// below 0 for one at (or lifted to) a real-time priority.
int ShownPriority(pid_t thread) {
  return std::stoi(StatField(thread, 15));
}
char State(pid_t thread) {
  return StatField(thread, 0)[0];
}

bool RealTimeAllowed() {
  bool allowed = false;
  std::thread([&] {
    sched_param param{};
    param.sched_priority = 1;
    allowed = sched_setscheduler(0, SCHED_RR, &param) == 0;
  }).join();
  return allowed;
}

TEST(AudioPriorityTest, RealTimeHasALimitAndARunawayThreadIsPutBack) {
  struct Seen {
    int policy = -1;
    rlimit limit{};
    bool putBack = false;
    std::chrono::milliseconds spun{};
  } seen;
  // A callback that never waits.
  std::thread([&] {
    RaiseAudioThreadPriority();
    seen.policy = Policy();
    getrlimit(RLIMIT_RTTIME, &seen.limit);
    const auto start = Clock::now();
    while (Policy() == SCHED_RR && Clock::now() - start < 5s) {
    }
    seen.putBack = Policy() != SCHED_RR;
    seen.spun = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  }).join();
  // Whatever the thread got, the limit is in force.
  EXPECT_LE(seen.limit.rlim_cur, 200'000u);
  EXPECT_LE(seen.limit.rlim_max, 2'000'000u);
  EXPECT_LT(seen.limit.rlim_cur, seen.limit.rlim_max);
  if (seen.policy != SCHED_RR) GTEST_SKIP() << "SKIPPED: real-time scheduling is not allowed here";
  EXPECT_TRUE(seen.putBack) << "still real-time after " << seen.spun.count() << " ms";
  EXPECT_LT(seen.spun, 1500ms);

  int later = -1;
  std::thread([&] {
    RaiseAudioThreadPriority();
    later = Policy();
  }).join();
  EXPECT_EQ(later, SCHED_OTHER) << "a thread was raised again after a runaway";
}

// Whether a normal thread holding `Mutex` runs at the priority of a
// real-time thread that waits for it.
template <class Mutex>
bool HolderLifted() {
  Mutex mutex;
  std::atomic<pid_t> holder{0}, waiter{0};
  std::atomic<bool> release{false};
  std::thread holding([&] {
    std::lock_guard lock(mutex);
    holder = ThreadId();
    while (!release) std::this_thread::sleep_for(1ms);
  });
  while (holder == 0) std::this_thread::sleep_for(1ms);
  const int before = ShownPriority(holder);
  std::thread waiting([&] {
    sched_param param{};
    param.sched_priority = 40;
    sched_setscheduler(0, SCHED_RR, &param);
    waiter = ThreadId();
    std::lock_guard lock(mutex);
  });
  while (waiter == 0) std::this_thread::sleep_for(1ms);
  // Asleep in the lock: any lift has happened by then.
  const auto deadline = Clock::now() + 2s;
  while (State(waiter) != 'S' && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  const int during = ShownPriority(holder);
  release = true;
  holding.join();
  waiting.join();
  EXPECT_GE(before, 0) << "the holder is not a normal thread";
  return during < 0;
}

TEST(AudioPriorityTest, TheHolderOfASharedLockRunsAtItsWaitersPriority) {
  if (!RealTimeAllowed()) GTEST_SKIP() << "SKIPPED: real-time scheduling is not allowed here";
  EXPECT_TRUE(HolderLifted<AudioMutex>());
  // The probe itself: a plain mutex lifts nobody.
  EXPECT_FALSE(HolderLifted<std::mutex>());
}

}  // namespace
