#include "platform/system/media/OutputKeeper.h"

#include <utility>

void OutputGroup::Join() {
  std::lock_guard lock(lock_);
  ++outputs_;
}

void OutputGroup::Leave(bool lost) {
  std::lock_guard lock(lock_);
  --outputs_;
  if (lost) --lost_;
}

void OutputGroup::Lost() {
  std::lock_guard lock(lock_);
  ++lost_;
}

void OutputGroup::Regained() {
  std::lock_guard lock(lock_);
  --lost_;
}

bool OutputGroup::AllLost() const {
  std::lock_guard lock(lock_);
  return outputs_ > 0 && lost_ == outputs_;
}

OutputKeeper::OutputKeeper(OutputDevice& device, OutputGroup& group, std::string name,
                           std::uint32_t bytesPerSecond, std::uint32_t frameBytes, OutputTime now)
    : device_(device),
      group_(group),
      name_(std::move(name)),
      watch_(bytesPerSecond, frameBytes, now.steadyMs),
      openBeganMs_(now.steadyMs),
      suspendedMs_(now.suspendedMs) {
  group_.Join();
  BeginOpen(now.steadyMs, false);
}

OutputKeeper::~OutputKeeper() {
  group_.Leave(Lost());
}

std::int64_t OutputKeeper::Tick(OutputTime now) {
  // A machine that slept stopped the device's thread too; the steady clock
  // does not count that time, so only the suspended time tells.
  if (now.suspendedMs - suspendedMs_ >= kSleptMs) watch_.Resumed(now.steadyMs);
  suspendedMs_ = now.suspendedMs;
  std::int64_t next = state_ == State::kOpening   ? WhileOpening(now.steadyMs)
                      : state_ == State::kPlaying ? WhilePlaying(now.steadyMs)
                                                  : WhileLost(now.steadyMs);
  watch_.PlanNextTick(next);
  return next;
}

std::int64_t OutputKeeper::WhileOpening(std::int64_t nowMs) {
  watch_.Stalled(nowMs);
  switch (device_.TakeOpen()) {
    case OutputDevice::Opening::kOpened:
      state_ = State::kPlaying;
      watch_.Regained(nowMs);
      return kHealthyTickMs;
    case OutputDevice::Opening::kFailed:
      OpenFailed();
      Lose(nowMs);
      return kBusyTickMs;
    default:
      // An open that hangs (a server half up) must not hold the sound back
      // for ever: the sound goes on at real-time pace meanwhile.
      if (nowMs - openBeganMs_ > kFirstOpenMs) Lose(nowMs);
      return kBusyTickMs;
  }
}

std::int64_t OutputKeeper::WhilePlaying(std::int64_t nowMs) {
  if (watch_.Stalled(nowMs) || device_.ReportedStopped()) {
    Lose(nowMs);
    return kBusyTickMs;
  }
  if (name_.empty() && device_.DefaultMoved()) {
    Lose(nowMs);
    BeginOpen(nowMs, false);
    return kBusyTickMs;
  }
  return kHealthyTickMs;
}

std::int64_t OutputKeeper::WhileLost(std::int64_t nowMs) {
  watch_.Stalled(nowMs);
  device_.Consume(watch_.BytesDue(nowMs));
  switch (device_.TakeOpen()) {
    case OutputDevice::Opening::kOpened:
      Regain(nowMs);
      return kHealthyTickMs;
    case OutputDevice::Opening::kFailed:
      OpenFailed();
      return kBusyTickMs;
    case OutputDevice::Opening::kInFlight:
      return kBusyTickMs;
    case OutputDevice::Opening::kNone:
      break;
  }
  if (!watch_.ReopenDue(nowMs)) return kBusyTickMs;
  if (!name_.empty() && !device_.Listed(name_)) name_.clear();
  // Restarting the sound system closes every output's device: only when
  // none of them plays any more, or when the server has stopped answering.
  BeginOpen(nowMs, serverGone_ || group_.AllLost());
  return kBusyTickMs;
}

void OutputKeeper::BeginOpen(std::int64_t nowMs, bool restart) {
  openBeganMs_ = nowMs;
  restarting_ = restart;
  device_.BeginOpen(name_, restart);
}

// A named output that will not open has gone: the default output takes
// its place. The default output refusing us, with the sound system as it
// was, means the server has gone: the next attempt starts it afresh.
void OutputKeeper::OpenFailed() {
  if (!name_.empty())
    name_.clear();
  else if (!restarting_)
    serverGone_ = true;
}

void OutputKeeper::Lose(std::int64_t nowMs) {
  device_.Drop();
  watch_.Lose(nowMs);
  state_ = State::kLost;
  group_.Lost();
}

void OutputKeeper::Regain(std::int64_t nowMs) {
  serverGone_ = false;
  state_ = State::kPlaying;
  watch_.Regained(nowMs, OutputWatch::kReopenedFirstRequestMs);
  group_.Regained();
}
