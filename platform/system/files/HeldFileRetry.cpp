/*
 * Retries a file operation while another program holds the file, pausing between tries with
 * doubling waits capped at 200 ms, until the pauses reach kHeldFileRetryMs.
 */
#include "platform/system/files/HeldFileRetry.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
constexpr int kFirstPauseMs = 10;
constexpr int kLongestPauseMs = 200;
}  // namespace

std::string RetryWhileHeld(const HeldFileAttempt& attempt, const HeldFilePause& pause) {
  int waited = 0;
  int next = kFirstPauseMs;
  for (;;) {
    bool held = false;
    std::string reason = attempt(held);
    // Pauses run 10, 20, 40, 80, 160, then 200 each, the last cut to 90 to total exactly 2000:
    // fifteen tries at most.
    if (reason.empty() || !held || waited >= kHeldFileRetryMs) return reason;
    const int ms = std::min(next, kHeldFileRetryMs - waited);
    pause(ms);
    waited += ms;
    next = std::min(next * 2, kLongestPauseMs);
  }
}

void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
