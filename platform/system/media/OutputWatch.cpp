/*
 * Tracks whether the device still asks for sound. Fed writes only the atomic lastFedMs_ from the
 * device's thread, while the watcher's ticks use every other member. While the device is lost,
 * BytesDue paces the bytes to discard and ReopenDue spaces reopen attempts.
 */
#include "platform/system/media/OutputWatch.h"

#include <algorithm>

OutputWatch::OutputWatch(std::uint32_t bytesPerSecond, std::uint32_t frameBytes, std::int64_t nowMs)
    : bytesPerSecond_(bytesPerSecond),
      frameBytes_(frameBytes == 0 ? 1 : frameBytes),
      openedAtMs_(nowMs),
      lastTickMs_(nowMs),
      steadySinceMs_(nowMs) {}

void OutputWatch::Fed(std::int64_t nowMs) {
  lastFedMs_.store(nowMs, std::memory_order_relaxed);
}

bool OutputWatch::Stalled(std::int64_t nowMs) {
  // With 150 ms planned, a tick 300 ms after the last exceeds 250, so the machine stood still and
  // stall timing restarts now.
  if (nowMs - lastTickMs_ > plannedGapMs_ + kSteadyTickMs) steadySinceMs_ = nowMs;
  lastTickMs_ = nowMs;
  if (lost_) return false;
  std::int64_t fed = lastFedMs_.load(std::memory_order_relaxed);
  if (fed == kNeverFed) return nowMs - std::max(openedAtMs_, steadySinceMs_) > firstRequestMs_;
  return nowMs - std::max(fed, steadySinceMs_) > kStallMs;
}

void OutputWatch::Resumed(std::int64_t nowMs) {
  lastFedMs_.store(kNeverFed, std::memory_order_relaxed);
  openedAtMs_ = nowMs;
  firstRequestMs_ = kFirstRequestMs;
  steadySinceMs_ = nowMs;
}

void OutputWatch::Lose(std::int64_t nowMs) {
  lost_ = true;
  lostAtMs_ = nowMs;
  consumedBytes_ = 0;
  nextReopenMs_ = nowMs + kReopenMs;
}

std::size_t OutputWatch::BytesDue(std::int64_t nowMs) {
  if (!lost_ || nowMs <= lostAtMs_) return 0;
  std::uint64_t elapsedMs = static_cast<std::uint64_t>(nowMs - lostAtMs_);
  // Counted from the loss, so rounding never adds up: at 176400 bytes per second and 4-byte
  // frames, 10 ms owes 1764; at 15 ms, 2646 rounds to 2644, so 880 more are due.
  std::uint64_t owed = elapsedMs * bytesPerSecond_ / 1000;
  owed -= owed % frameBytes_;
  if (owed <= consumedBytes_) return 0;
  std::uint64_t due = owed - consumedBytes_;
  consumedBytes_ = owed;
  return static_cast<std::size_t>(due);
}

bool OutputWatch::ReopenDue(std::int64_t nowMs) {
  if (!lost_ || nowMs < nextReopenMs_) return false;
  // Counted from this attempt, so that a late tick or a slow open never
  // brings a burst of them.
  nextReopenMs_ = nowMs + kReopenMs;
  return true;
}

void OutputWatch::Regained(std::int64_t nowMs, std::int64_t firstRequestMs) {
  lost_ = false;
  lastFedMs_.store(kNeverFed, std::memory_order_relaxed);
  openedAtMs_ = nowMs;
  firstRequestMs_ = firstRequestMs;
  lastTickMs_ = nowMs;
  steadySinceMs_ = nowMs;
}
