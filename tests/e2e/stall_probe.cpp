// Notes when the whole machine stops for a while, so that a test can tell a
// sound stream that ran dry because its program fell behind from one that
// ran dry because nothing ran at all (a virtual machine's host can pause it
// for 100 ms now and then, the sound server's real-time thread included).
// On every processor a real-time thread asks to wake every millisecond (a
// host may pause one virtual processor and not the other); each wake-up
// that came more than LATE-MS late (10 if not given) is written down with
// the wall-clock time it came.
//   stall_probe OUT-FILE [LATE-MS]    runs until SIGTERM or SIGINT
// OUT-FILE: first "realtime yes" or "realtime no" (no: the threads could
// not get real-time priority, so their stalls prove nothing about the
// machine), then one line "LATE-MS WALL-CLOCK-SECONDS CPU" per stall.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> stopped{false};
std::mutex writing;
double minLateMs = 10;

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool PinAndRaise(std::thread& thread, int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_param priority{};
  priority.sched_priority = 10;
  return pthread_setaffinity_np(thread.native_handle(), sizeof set, &set) == 0 &&
         pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &priority) == 0;
}

void Watch(std::FILE* out, int cpu) {
  const timespec period{0, 1000000};
  while (!stopped) {
    double before = Seconds(CLOCK_MONOTONIC);
    clock_nanosleep(CLOCK_MONOTONIC, 0, &period, nullptr);
    double lateMs = (Seconds(CLOCK_MONOTONIC) - before - 0.001) * 1000;
    if (lateMs > minLateMs) {
      std::lock_guard lock(writing);
      std::fprintf(out, "%.1f %.3f %d\n", lateMs, Seconds(CLOCK_REALTIME), cpu);
      std::fflush(out);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::atof(argv[2]) <= 0)) {
    std::fprintf(stderr, "usage: stall_probe OUT-FILE [LATE-MS]\n");
    return 2;
  }
  if (argc == 3) minLateMs = std::atof(argv[2]);
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the watchers inherit this
  std::vector<std::thread> watchers;
  bool realtime = true;
  {
    std::lock_guard lock(writing);  // the first line comes first
    for (int cpu = 0; cpu < int(std::thread::hardware_concurrency()); ++cpu) {
      watchers.emplace_back(Watch, out, cpu);
      realtime = PinAndRaise(watchers.back(), cpu) && realtime;
    }
    std::fprintf(out, "realtime %s\n", realtime ? "yes" : "no");
    std::fflush(out);
  }
  int signal = 0;
  sigwait(&signals, &signal);
  stopped = true;
  for (auto& watcher : watchers) watcher.join();
  return std::fclose(out) == 0 ? 0 : 1;
}
