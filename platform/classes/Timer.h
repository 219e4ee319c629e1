#pragma once
// Timers as the game's form uses them: an interval, on/off, an event. A tick
// that is due while the previous one is still pending is not queued again.
// Every time here is in milliseconds of timeGetTime (platform/system/messages/Events.h),
// which wraps at 2^32; comparisons are made on the difference, so a wrap is
// harmless.
#include <cstdint>
#include <functional>

#include "platform/classes/Component.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  // Milliseconds between ticks; 0 stops the ticks while leaving the timer
  // enabled. Setting it, or enabling the timer, starts a whole interval anew.
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);

  std::function<void()> OnTimer;

  // Used by the message loop; now and NextDue are timeGetTime values.
  bool Due(std::uint32_t now) const;
  // Moves the next tick one interval on, or one interval after now when the
  // loop has fallen behind: a late timer ticks once, not in a burst.
  void MarkDispatched(std::uint32_t now);
  std::uint32_t NextDue() const { return nextDue_; }

 private:
  void Restart();
  std::uint32_t interval_ = 1000;  // milliseconds, the class library's default
  bool enabled_ = true;
  std::uint32_t nextDue_ = 0;
};

// All live timers, for the message loop.
void ForEachTimer(const std::function<void(TTimer&)>& visit);
