// The output watcher's decisions, on a simulated clock against scripted
// devices: the real OutputKeeper, ticked when it asks to be, with devices
// that ask for sound every 12 ms while they play.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/system/media/OutputKeeper.h"

namespace {

using Opening = OutputDevice::Opening;

constexpr std::int64_t kPeriodMs = 12;
constexpr std::int64_t kOpenTakesMs = 10;

struct Attempt {
  std::string name;
  bool restart;
  std::int64_t atMs;
};

class ScriptedDevice : public OutputDevice {
 public:
  explicit ScriptedDevice(const std::int64_t& now) : now_(now) {}

  void BeginOpen(const std::string& name, bool restart) override {
    attempts.push_back({name, restart, now_});
    inFlight_ = true;
    doneAtMs_ = now_ + kOpenTakesMs;
    outcome_ = opens(name, restart);
  }
  Opening TakeOpen() override {
    if (!inFlight_) return Opening::kNone;
    if (outcome_ == Opening::kInFlight || now_ < doneAtMs_) return Opening::kInFlight;
    inFlight_ = false;
    if (outcome_ == Opening::kOpened) {
      playing = true;
      stopped = false;
    }
    return outcome_;
  }
  bool ReportedStopped() override { return stopped; }
  bool DefaultMoved() override { return std::exchange(defaultMoved, false); }
  bool Listed(const std::string& name) override { return listed.count(name) != 0; }
  void Drop() override {
    playing = false;
    ++drops;
  }
  void Consume(std::size_t bytes) override { consumed += bytes; }

  // How an open of `name` turns out: kInFlight for one that never ends.
  std::function<Opening(const std::string&, bool)> opens = [](const std::string&, bool) {
    return Opening::kOpened;
  };
  bool playing = false;
  bool stopped = false;
  bool defaultMoved = false;
  std::set<std::string> listed;
  std::vector<Attempt> attempts;
  int drops = 0;
  std::size_t consumed = 0;

 private:
  const std::int64_t& now_;
  bool inFlight_ = false;
  std::int64_t doneAtMs_ = 0;
  Opening outcome_ = Opening::kNone;
};

// A process's outputs on one simulated clock, run a millisecond at a time.
class Machine {
 public:
  struct Output {
    std::unique_ptr<ScriptedDevice> device;
    std::unique_ptr<OutputKeeper> keeper;
    // Whether a playing device asks for sound at this time.
    std::function<bool(std::int64_t)> asks = [](std::int64_t) { return true; };
    std::int64_t nextTickMs = 0;
    std::int64_t nextFeedMs = 0;
    std::vector<std::int64_t> lossesMs;
    std::int64_t lostAtMs = -1;  // the first loss
  };

  // 11025 bytes a second, one byte a frame.
  // The first open is begun at once, with `opens` already in place.
  Output& Add(const std::string& name = "",
              std::function<Opening(const std::string&, bool)> opens = nullptr) {
    auto& out = outputs_.emplace_back(std::make_unique<Output>());
    out->device = std::make_unique<ScriptedDevice>(now);
    if (opens) out->device->opens = std::move(opens);
    out->keeper = std::make_unique<OutputKeeper>(*out->device, group_, name, 11025, 1,
                                                 OutputTime{now, suspended(now)});
    out->nextTickMs = now;
    return *out;
  }

  void RunUntil(std::int64_t endMs) {
    for (; now <= endMs; ++now) {
      for (auto& out : outputs_) Step(*out);
      if (each) each(now);
    }
  }

  std::int64_t now = 0;
  // The time the machine has spent suspended, by the steady clock's time.
  std::function<std::int64_t(std::int64_t)> suspended = [](std::int64_t) { return 0; };
  std::function<void(std::int64_t)> each;

 private:
  void Step(Output& out) {
    if (out.device->playing && out.asks(now) && now >= out.nextFeedMs) {
      out.keeper->Fed(now);
      out.nextFeedMs = now + kPeriodMs;
    }
    if (now < out.nextTickMs) return;
    bool wasLost = out.keeper->Lost();
    out.nextTickMs = now + out.keeper->Tick({now, suspended(now)});
    if (out.keeper->Lost() && !wasLost) out.lossesMs.push_back(now);
    if (!out.lossesMs.empty()) out.lostAtMs = out.lossesMs.front();
  }

  OutputGroup group_;
  std::vector<std::unique_ptr<Output>> outputs_;
};

// A device is lost only when it stops asking for sound while the machine
// runs: not while its first request is slow to come, not while it wakes
// with the machine from suspend.
TEST(OutputKeeper, TellsALostDeviceFromASlowOrSleepingOne) {
  struct Case {
    const char* name;
    std::int64_t quietFromMs, quietToMs;  // the device asks for nothing in between
    std::int64_t suspendAtMs;             // the machine slept 30 s there (-1: never)
    std::int64_t lostFromMs, lostToMs;    // -1: never lost
  } cases[] = {
      {"a device that plays all along", 0, 0, -1, -1, -1},
      {"a first request after 2 s (a null sink's first block)", 0, 2000, -1, -1, -1},
      {"a first request that never comes", 0, 100000, -1, 5000, 5200},
      {"a device that stops", 1000, 100000, -1, 1500, 1700},
      {"a device that takes 0.9 s to wake from suspend", 1000, 1900, 1000, -1, -1},
      {"a device that never wakes from suspend", 1000, 100000, 1000, 6000, 6400},
  };
  for (const Case& c : cases) {
    Machine machine;
    machine.suspended = [&](std::int64_t t) {
      return c.suspendAtMs >= 0 && t >= c.suspendAtMs ? 30000 : 0;
    };
    auto& out = machine.Add();
    out.asks = [&](std::int64_t t) { return t < c.quietFromMs || t >= c.quietToMs; };
    machine.RunUntil(8000);
    if (c.lostFromMs < 0) {
      EXPECT_EQ(out.lostAtMs, -1) << c.name;
      EXPECT_EQ(out.device->attempts.size(), 1u) << c.name;
    } else {
      EXPECT_GE(out.lostAtMs, c.lostFromMs) << c.name;
      EXPECT_LE(out.lostAtMs, c.lostToMs) << c.name;
    }
  }
}

// A device opened again after a loss (on a server that has just come
// back, maybe not ready yet) is given a second, not five, for its first
// request: one that never asks is given up in time and opened again.
TEST(OutputKeeper, GivesUpAReopenedDeviceThatNeverAsks) {
  Machine machine;
  auto& out = machine.Add();
  out.asks = [](std::int64_t t) { return t < 1000; };
  machine.RunUntil(6000);
  ASSERT_GE(out.lossesMs.size(), 3u);
  const std::int64_t gap = out.lossesMs[2] - out.lossesMs[1];
  // A quarter second to the reopen, then its second, on 150 ms ticks.
  EXPECT_GE(gap, OutputWatch::kReopenMs + OutputWatch::kReopenedFirstRequestMs);
  EXPECT_LE(gap, OutputWatch::kReopenMs + OutputWatch::kReopenedFirstRequestMs + 200);
}

// The effects' and the music's outputs share one sound system, whose
// restart closes both: it restarts only when neither plays, or when the
// server refuses a lost output while the other still plays.
TEST(OutputKeeper, OneOutputsLossNeverCutsTheOther) {
  struct Case {
    const char* name;
    bool musicLost;       // the music's device stops too, at the same time
    bool plainOpensFail;  // opens without a restart fail (the server has gone)
    bool musicCut;        // the music's device is dropped
    bool firstRestarts;   // the effects' first attempt restarts the sound system
    bool secondRestarts;  // ...and its second, if any
  } cases[] = {
      {"only the effects' output lost", false, false, false, false, false},
      {"both lost (the server restarted)", true, false, true, true, false},
      {"the effects' output refused while the music plays", false, true, true, false, true},
  };
  for (const Case& c : cases) {
    Machine machine;
    auto& effects = machine.Add();
    auto& music = machine.Add();
    if (c.plainOpensFail) {
      effects.device->opens = [&](const std::string&, bool restart) {
        if (machine.now < 1000 || restart) return Opening::kOpened;
        return Opening::kFailed;
      };
    }
    machine.each = [&](std::int64_t t) {
      if (t == 1000) effects.device->stopped = true;
      if (t == 1000 && c.musicLost) music.device->stopped = true;
      // A restart closes every device.
      if (!effects.device->attempts.empty() && effects.device->attempts.back().restart &&
          effects.device->attempts.back().atMs == t && music.device->playing) {
        music.device->stopped = true;
      }
    };
    machine.RunUntil(3000);
    auto& tries = effects.device->attempts;
    ASSERT_GE(tries.size(), 2u) << c.name;
    EXPECT_GE(tries[1].atMs, 1250) << c.name;
    EXPECT_LE(tries[1].atMs, 1500) << c.name;
    EXPECT_EQ(tries[1].restart, c.firstRestarts) << c.name;
    if (tries.size() > 2) {
      EXPECT_EQ(tries[2].restart, c.secondRestarts) << c.name;
    }
    if (c.secondRestarts) {
      EXPECT_EQ(tries.size(), 3u) << c.name;
    }
    EXPECT_EQ(music.device->drops > 0, c.musicCut) << c.name;
    EXPECT_TRUE(effects.device->playing) << c.name << ": the effects play again";
    EXPECT_TRUE(music.device->playing) << c.name << ": the music plays at the end";
    // What the effects played meanwhile went on at real-time pace.
    EXPECT_GT(effects.device->consumed, 11025u / 4) << c.name;
  }
}

// A named output (MIXER.INI's choice of a USB or Bluetooth output) that is
// unplugged gives way to the default output, without a restart.
TEST(OutputKeeper, ANamedOutputThatHasGoneGivesWayToTheDefault) {
  struct Case {
    const char* name;
    bool stillListed;
    bool namedOpensFail;
    std::vector<std::string> opened;  // the names of the attempts, in order
  } cases[] = {
      {"no longer listed", false, false, {"USB", ""}},
      {"listed, but its open refused", true, true, {"USB", "USB", ""}},
      {"still listed and opens", true, false, {"USB", "USB"}},
  };
  for (const Case& c : cases) {
    Machine machine;
    auto& out = machine.Add("USB");
    if (c.stillListed) out.device->listed.insert("USB");
    out.device->opens = [&](const std::string& name, bool) {
      return c.namedOpensFail && machine.now > 0 && !name.empty() ? Opening::kFailed
                                                                  : Opening::kOpened;
    };
    auto& other = machine.Add();
    machine.each = [&](std::int64_t t) {
      if (t == 1000) out.device->stopped = true;
    };
    machine.RunUntil(3000);
    std::vector<std::string> names;
    for (const Attempt& a : out.device->attempts) {
      names.push_back(a.name);
      EXPECT_FALSE(a.restart) << c.name;
    }
    EXPECT_EQ(names, c.opened) << c.name;
    EXPECT_EQ(out.keeper->Name(), c.opened.back()) << c.name;
    EXPECT_TRUE(out.device->playing) << c.name;
    EXPECT_EQ(other.device->drops, 0) << c.name;
  }
}

// Where the server does not move a stream to a new default output by
// itself, the output on the default opens again at once, without a
// restart; one on a named output stays where it is.
TEST(OutputKeeper, FollowsANewDefaultOutputAtOnce) {
  for (std::string name : {"", "USB"}) {
    Machine machine;
    auto& out = machine.Add(name);
    out.device->listed.insert("USB");
    std::int64_t movedAtMs = -1;
    machine.each = [&](std::int64_t t) {
      if (t == 1000) out.device->defaultMoved = true;
      if (movedAtMs < 0 && !out.device->defaultMoved) movedAtMs = t;
    };
    machine.RunUntil(2000);
    if (name.empty()) {
      ASSERT_EQ(out.device->attempts.size(), 2u);
      EXPECT_FALSE(out.device->attempts[1].restart);
      EXPECT_LE(out.device->attempts[1].atMs, 1000 + OutputKeeper::kHealthyTickMs);
      EXPECT_TRUE(out.device->playing);
    } else {
      EXPECT_EQ(out.device->attempts.size(), 1u);
      EXPECT_EQ(out.device->drops, 0);
    }
  }
}

// A first open that hangs (a server half up) holds nothing back: after
// 2 s the sound goes on at real-time pace, and no second open starts
// while the first is still in flight.
TEST(OutputKeeper, AFirstOpenThatHangsLetsTheSoundGoOn) {
  Machine machine;
  auto& out = machine.Add("", [](const std::string&, bool) { return Opening::kInFlight; });
  machine.RunUntil(4000);
  EXPECT_GE(out.lostAtMs, OutputKeeper::kFirstOpenMs);
  EXPECT_LE(out.lostAtMs, OutputKeeper::kFirstOpenMs + 10);
  EXPECT_EQ(out.device->attempts.size(), 1u);
  std::size_t due = (4000 - out.lostAtMs) * 11025 / 1000;
  EXPECT_NEAR(static_cast<double>(out.device->consumed), static_cast<double>(due), 11025 * 0.01);
}

}  // namespace
