#include "platform/sdl/AudioThreadPriority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Below the sound server's own threads (PipeWire's run at 88 and up), so
// that the server always comes first.
constexpr int kRealTimePriority = 40;
constexpr int kNiceLevel = -11;

}  // namespace

void RaiseAudioThreadPriority() {
  rlimit limit{};
  int priority = kRealTimePriority;
  if (geteuid() != 0 && getrlimit(RLIMIT_RTPRIO, &limit) == 0)
    priority = std::min<int>(priority, static_cast<int>(limit.rlim_cur));
  sched_param param{};
  param.sched_priority = priority;
  // A child process (none is made from these threads) would not inherit it.
  if (priority > 0 && sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kNiceLevel);
}
