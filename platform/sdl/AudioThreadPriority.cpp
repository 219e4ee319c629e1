#include "platform/sdl/AudioThreadPriority.h"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

// Below the sound server's own threads (PipeWire's run at 88 and up), so
// that the server always comes first.
constexpr int kRealTimePriority = 40;
constexpr int kNiceLevel = -11;

// A callback that is well gives the processor back every period (about
// 12 ms) while it waits for the server; 200 ms at real-time priority
// without a wait (the limit the sound servers themselves keep) is one
// that has run away. Then the system sends SIGXCPU, and the sound threads
// go back to normal scheduling. Should that fail, the system ends the
// process at the hard limit rather than let it hold a core for ever.
constexpr rlim_t kRunawayMicroseconds = 200'000;
constexpr rlim_t kKillMicroseconds = 2'000'000;

// The threads raised to real time, by kernel thread id (0: a free slot).
constexpr int kMaxRaised = 16;
std::atomic<pid_t> raised[kMaxRaised];
// Set once a callback ran away: no thread is raised again in this run.
std::atomic<bool> revoked{false};

pid_t ThreadId() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

// Runs on whichever thread the system picked (the runaway one, as a rule).
// A SIGXCPU that finds no raised thread is not ours to handle (an exceeded
// processor-time limit, say): it takes its default course.
void OnRunaway(int) {
  revoked = true;
  bool demoted = false;
  sched_param normal{};
  for (auto& slot : raised) {
    if (pid_t thread = slot.exchange(0)) {
      syscall(SYS_sched_setscheduler, thread, SCHED_OTHER, &normal);
      demoted = true;
    }
  }
  if (demoted) return;
  signal(SIGXCPU, SIG_DFL);
  raise(SIGXCPU);
}

// Sets the limit for the whole process, keeping a lower one already set,
// and takes SIGXCPU where nobody else has. False if no limit could be set:
// then no thread is raised to real time.
bool LimitRealTime() {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
  limit.rlim_max = std::min(limit.rlim_max, kKillMicroseconds);
  // Below the hard limit, or the system kills without the warning.
  limit.rlim_cur = std::min({limit.rlim_cur, kRunawayMicroseconds, limit.rlim_max / 2});
  if (setrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
  struct sigaction current {};
  if (sigaction(SIGXCPU, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
      (current.sa_flags & SA_SIGINFO) == 0) {
    struct sigaction action {};
    action.sa_handler = OnRunaway;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXCPU, &action, nullptr);
  }
  return true;
}

// The calling thread's slot in `raised`, given up when the thread ends
// (SDL's audio threads end with their device), so that a later thread
// with the same id is never touched.
struct RaisedSlot {
  std::atomic<pid_t>* slot = nullptr;
  pid_t thread = 0;

  bool Take(pid_t self) {
    if (slot) return true;
    for (auto& candidate : raised) {
      pid_t free = 0;
      if (candidate.compare_exchange_strong(free, self)) {
        slot = &candidate;
        thread = self;
        return true;
      }
    }
    return false;
  }
  // Leaves the slot alone if the runaway handler has emptied it meanwhile.
  void Give() {
    if (slot) slot->compare_exchange_strong(thread, 0);
    slot = nullptr;
  }
  ~RaisedSlot() { Give(); }
};

thread_local RaisedSlot raisedSlot;

bool RaiseToRealTime(int priority) {
  if (revoked || !raisedSlot.Take(ThreadId())) return false;
  sched_param param{};
  param.sched_priority = priority;
  // A child process (none is made from these threads) would not inherit it.
  if (sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) return true;
  raisedSlot.Give();
  return false;
}

}  // namespace

void RaiseAudioThreadPriority() {
  // Once, before any thread asks for real time.
  static const bool limited = LimitRealTime();
  rlimit limit{};
  int priority = kRealTimePriority;
  if (geteuid() != 0 && getrlimit(RLIMIT_RTPRIO, &limit) == 0)
    priority = std::min<int>(priority, static_cast<int>(limit.rlim_cur));
  if (limited && priority > 0 && RaiseToRealTime(priority)) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(ThreadId()), kNiceLevel);
}
