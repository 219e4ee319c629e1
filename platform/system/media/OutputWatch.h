#pragma once
// Keeps watch over a real sound output and stands in for it while it is
// lost. A sound server may go away under us (it restarts when headphones
// connect, or a user restarts it to mend a glitch): then its device is
// either reported stopped or simply stops asking for sound. Meanwhile the
// sound must still be consumed at real-time pace, so that what plays ends
// on time and its done notices keep coming, and the output is opened again
// every quarter second until the server answers.
//
// Bookkeeping only, on a millisecond clock its caller reads: the SDL back
// end feeds it the real clock, the tests a clock of their own.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

class OutputWatch {
 public:
  // How long the device may go without asking for sound, while the
  // watcher itself ran steadily, before it counts as lost: some forty
  // periods of a short device, far more than a busy server's hiccup.
  static constexpr std::int64_t kStallMs = 500;
  // How long a device that has just opened (or whose machine has just
  // woken from suspend) may take to ask for its first sound: a PulseAudio
  // null sink renders its first 2 s block before asking, and a sink that
  // slept to save power wakes first.
  static constexpr std::int64_t kFirstRequestMs = 5000;
  // The same for a device opened again after a loss: shorter, since a
  // stream opened on a server that is not ready yet may never ask, and
  // the server that has just returned has already woken its sinks.
  static constexpr std::int64_t kReopenedFirstRequestMs = 1000;
  // The spacing of the attempts to open the output again.
  static constexpr std::int64_t kReopenMs = 250;
  // A watcher's tick later than planned by this much means the whole
  // machine stood still, the device's thread too: the stall count starts
  // again.
  static constexpr std::int64_t kSteadyTickMs = 100;

  // bytesPerSecond and frameBytes describe the device's format.
  OutputWatch(std::uint32_t bytesPerSecond, std::uint32_t frameBytes, std::int64_t nowMs);

  // The device asked for sound; from the device's own thread.
  void Fed(std::int64_t nowMs);
  // One tick of the watcher. True when the device has stopped asking for
  // sound; never while lost.
  bool Stalled(std::int64_t nowMs);
  // The watcher's next tick is planned this long after the last one.
  void PlanNextTick(std::int64_t inMs) { plannedGapMs_ = inMs; }
  // The machine slept: the device is given until its first request again.
  void Resumed(std::int64_t nowMs);

  void Lose(std::int64_t nowMs);
  bool Lost() const { return lost_; }
  // While lost: the bytes to consume now to keep pace with the real clock
  // since the loss, in whole frames.
  std::size_t BytesDue(std::int64_t nowMs);
  // While lost: whether to try opening the output now. The first attempt
  // comes a quarter second after the loss, then one every quarter second.
  bool ReopenDue(std::int64_t nowMs);
  // A device plays (again); it is given `firstRequestMs` for its first
  // request, then the stall rule holds.
  void Regained(std::int64_t nowMs, std::int64_t firstRequestMs = kFirstRequestMs);

 private:
  static constexpr std::int64_t kNeverFed = std::numeric_limits<std::int64_t>::min();

  const std::uint32_t bytesPerSecond_;
  const std::uint32_t frameBytes_;
  std::atomic<std::int64_t> lastFedMs_{kNeverFed};
  std::int64_t openedAtMs_;
  std::int64_t firstRequestMs_ = kFirstRequestMs;
  std::int64_t lastTickMs_;
  std::int64_t plannedGapMs_ = 0;
  std::int64_t steadySinceMs_;
  bool lost_ = false;
  std::int64_t lostAtMs_ = 0;
  std::uint64_t consumedBytes_ = 0;
  std::int64_t nextReopenMs_ = 0;
};
