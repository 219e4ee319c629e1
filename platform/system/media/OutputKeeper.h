#pragma once
// What an output's watcher decides: when its device counts as lost, when
// and what it opens again, and when the whole sound system has to start
// afresh. One output's loss never cuts another's sound: the sound system
// (whose restart closes every device) starts afresh only when every output
// of the process is lost, or when the server itself no longer answers; a
// named output that has gone gives way to the default output.
//
// The real devices stand behind OutputDevice (the SDL back end's) and the
// clock is the caller's, so that tests drive the very same decisions.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/system/media/OutputWatch.h"

// One output's real device, as its watcher sees it.
class OutputDevice {
 public:
  enum class Opening { kNone, kInFlight, kOpened, kFailed };
  virtual ~OutputDevice() = default;
  // Begins, on a thread of its own, to close the lost device (if any) and
  // open the output `name` ("" for the default output, which the server
  // may move); `restart` first starts the sound system afresh, which
  // closes every output's device.
  virtual void BeginOpen(const std::string& name, bool restart) = 0;
  // How the open begun last stands; kOpened or kFailed once, when it has
  // finished. After kOpened the new device plays.
  virtual Opening TakeOpen() = 0;
  // Whether the playing device's driver gave it up; never waits.
  virtual bool ReportedStopped() = 0;
  // Whether the default output is now another than the one the device
  // went to, where the server does not move the stream by itself.
  virtual bool DefaultMoved() = 0;
  // Whether the sound system lists an output of this name.
  virtual bool Listed(const std::string& name) = 0;
  // The playing device is lost: it feeds nothing more.
  virtual void Drop() = 0;
  // Plays this many bytes into the void, in the lost device's place.
  virtual void Consume(std::size_t bytes) = 0;
};

// The outputs of one process, which share one sound system.
class OutputGroup {
 public:
  void Join();
  void Leave(bool lost);
  void Lost();
  void Regained();
  bool AllLost() const;

 private:
  mutable std::mutex lock_;
  int outputs_ = 0;
  int lost_ = 0;
};

// The watcher's two clocks: the steady one, and the time the machine has
// spent suspended since boot, which the steady clock does not count.
struct OutputTime {
  std::int64_t steadyMs;
  std::int64_t suspendedMs;
};

class OutputKeeper {
 public:
  // While a device plays, the watcher looks at it this seldom (it is woken
  // at once when the sound system reports a device removed).
  static constexpr std::int64_t kHealthyTickMs = 150;
  // While an open is in flight or the device is lost: the lost sound is
  // consumed in small steps, and a new device takes over at once.
  static constexpr std::int64_t kBusyTickMs = 5;
  // A first open that has not finished by then counts as a lost device.
  static constexpr std::int64_t kFirstOpenMs = 2000;
  // Suspended time that counts as the machine having slept.
  static constexpr std::int64_t kSleptMs = 50;

  // Begins the first open of `name` ("" for the default output).
  OutputKeeper(OutputDevice& device, OutputGroup& group, std::string name,
               std::uint32_t bytesPerSecond, std::uint32_t frameBytes, OutputTime now);
  ~OutputKeeper();
  OutputKeeper(const OutputKeeper&) = delete;
  OutputKeeper& operator=(const OutputKeeper&) = delete;

  // One look at the device; returns the ms to the next.
  std::int64_t Tick(OutputTime now);
  // The device asked for sound; from the device's own thread.
  void Fed(std::int64_t nowMs) { watch_.Fed(nowMs); }
  // The output opened now: the one named at first, or the default output
  // once that has gone.
  const std::string& Name() const { return name_; }
  bool Lost() const { return state_ == State::kLost; }

 private:
  enum class State { kOpening, kPlaying, kLost };

  std::int64_t WhileOpening(std::int64_t nowMs);
  std::int64_t WhilePlaying(std::int64_t nowMs);
  std::int64_t WhileLost(std::int64_t nowMs);
  void BeginOpen(std::int64_t nowMs, bool restart);
  void OpenFailed();
  void Lose(std::int64_t nowMs);
  void Regain(std::int64_t nowMs);

  OutputDevice& device_;
  OutputGroup& group_;
  std::string name_;
  OutputWatch watch_;
  State state_ = State::kOpening;
  std::int64_t openBeganMs_;
  std::int64_t suspendedMs_;
  bool restarting_ = false;  // the open in flight starts the sound system afresh
  bool serverGone_ = false;  // an open failed where the server should answer
};
