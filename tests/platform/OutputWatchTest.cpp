#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/TestSeams.h"
#include "platform/system/media/OutputWatch.h"
#include "platform/system/media/WaveOutDevice.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/messages/Messages.h"
#include "platform/virtual/Virtual.h"

namespace {

constexpr std::int64_t kTickMs = 5;

// Done notices with the virtual time of the tick that dispatched them.
struct Notice {
  LPARAM header;
  std::int64_t atMs;
};
std::vector<Notice> notices;
std::int64_t nowMs = 0;

LRESULT Record(HWND, std::uint32_t message, WPARAM, LPARAM lParam) {
  if (message == MM_WOM_DONE) notices.push_back({lParam, nowMs});
  return 0;
}

class LostDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVirtualBackend();
    ResetWindowsForTests();
    notices.clear();
    nowMs = 0;
    window = CreateWindowWithProc(Record);
  }
  // Writes blocks of the given lengths in bytes to a new device.
  TWaveOutDevice& Device(const PCMWAVEFORMAT& format, const std::vector<std::uint32_t>& lengths) {
    device = std::make_unique<TWaveOutDevice>(window, format);
    headers.assign(lengths.size(), WAVEHDR{});
    data.resize(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      data[i].assign(lengths[i], 128);
      headers[i].lpData = reinterpret_cast<char*>(data[i].data());
      headers[i].dwBufferLength = lengths[i];
      headers[i].dwFlags = WHDR_PREPARED;
      EXPECT_EQ(device->Write(&headers[i]), MMSYSERR_NOERROR);
    }
    return *device;
  }
  // The watcher's loop while the device is lost: every tick consumes what
  // is due and dispatches the notices it brought.
  void RunLost(OutputWatch& watch, TWaveOutDevice& out, std::int64_t untilMs) {
    std::vector<std::uint8_t> scratch;
    for (; nowMs <= untilMs; nowMs += kTickMs) {
      watch.Stalled(nowMs);
      scratch.resize(watch.BytesDue(nowMs));
      out.Play(scratch.data(), scratch.size());
      ProcessMessages();
    }
  }
  LPARAM Header(std::size_t i) { return reinterpret_cast<LPARAM>(&headers[i]); }

  HWND window = nullptr;
  std::unique_ptr<TWaveOutDevice> device;
  std::vector<WAVEHDR> headers;
  std::vector<std::vector<std::uint8_t>> data;
};

// 11025 Hz mono: 2205 bytes play for 200 ms. Each block is handed back
// within a tick of the moment a real device would have finished it, in
// the order written, and nothing is consumed ahead of the clock.
TEST_F(LostDeviceTest, ConsumesBlocksAtRealTimePaceAndHandsThemBackInOrder) {
  PCMWAVEFORMAT format{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8};
  TWaveOutDevice& out = Device(format, {2205, 2205, 1103});
  OutputWatch watch(11025, 1, 0);
  nowMs = 1000;
  watch.Lose(nowMs);
  RunLost(watch, out, 1300);
  EXPECT_EQ(out.PlayedBytes(), 3307u);  // 300 ms: 3307.5 bytes, whole ones only
  RunLost(watch, out, 1600);
  ASSERT_EQ(notices.size(), 3u);
  const std::int64_t endsMs[] = {1200, 1400, 1500};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(notices[i].header, Header(i)) << "block " << i;
    EXPECT_GE(notices[i].atMs, endsMs[i]) << "block " << i;
    EXPECT_LE(notices[i].atMs, endsMs[i] + kTickMs) << "block " << i;
  }
  EXPECT_EQ(out.QueuedBlocks(), 0u);
}

// 44100 Hz 16-bit stereo, as the music's output: whole frames only, and
// over many uneven ticks the sum stays on the real clock.
TEST_F(LostDeviceTest, ConsumesWholeFramesOnTheClock) {
  OutputWatch watch(44100 * 4, 4, 0);
  watch.Lose(0);
  std::size_t total = 0;
  for (std::int64_t t : {1, 3, 4, 11, 17, 100, 333, 1000}) {
    std::size_t due = watch.BytesDue(t);
    EXPECT_EQ(due % 4, 0u) << "at " << t << " ms";
    total += due;
    EXPECT_EQ(total, std::size_t(t) * 44100 * 4 / 1000 / 4 * 4) << "at " << t << " ms";
  }
}

TEST(OutputWatch, TriesTheOutputAgainEveryQuarterSecondAndNeverInABurst) {
  OutputWatch watch(11025, 1, 0);
  EXPECT_FALSE(watch.ReopenDue(300));  // nothing is lost yet
  watch.Lose(1000);
  std::vector<std::int64_t> attempts;
  auto tick = [&](std::int64_t t) {
    if (watch.ReopenDue(t)) attempts.push_back(t);
  };
  for (std::int64_t t = 1000; t <= 1800; t += kTickMs) tick(t);
  // The machine stands still for 700 ms: one attempt when it runs again.
  for (std::int64_t t = 2500; t <= 2800; t += kTickMs) tick(t);
  EXPECT_EQ(attempts, (std::vector<std::int64_t>{1250, 1500, 1750, 2500, 2750}));
  watch.Regained(2800);
  EXPECT_FALSE(watch.ReopenDue(3100));
}

// The device's callback stops: lost after half a second of quiet, but not
// when the whole machine stood still, which stops the callback too.
TEST(OutputWatch, CountsADeviceLostOnlyWhenItStopsWhileTheMachineRuns) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> fedAtMs;
    std::int64_t pauseFromMs, pauseToMs;  // no watcher ticks in between
    std::int64_t lostAtMs;                // -1: never, up to 2000 ms
  } cases[] = {
      {"fed all along",
       {0,    100,  200,  300,  400,  500,  600,  700,  800,  900, 1000,
        1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000},
       0,
       0,
       -1},
      {"stops at once", {0}, 0, 0, 505},
      {"stops later", {0, 300}, 0, 0, 805},
      {"the machine stands still", {0, 300}, 400, 1000, 1505},
  };
  for (const Case& c : cases) {
    OutputWatch watch(11025, 1, 0);
    std::int64_t lostAt = -1;
    std::size_t fed = 0;
    for (std::int64_t t = 0; t <= 2000 && lostAt < 0; t += kTickMs) {
      if (t > c.pauseFromMs && t < c.pauseToMs) continue;
      while (fed < c.fedAtMs.size() && c.fedAtMs[fed] <= t) watch.Fed(c.fedAtMs[fed++]);
      if (watch.Stalled(t)) lostAt = t;
    }
    EXPECT_EQ(lostAt, c.lostAtMs) << c.name;
  }
}

TEST(OutputWatch, ARegainedDeviceIsWatchedAfresh) {
  OutputWatch watch(11025, 1, 0);
  watch.Lose(0);
  for (std::int64_t t = 0; t <= 1000; t += kTickMs) EXPECT_FALSE(watch.Stalled(t));
  EXPECT_EQ(watch.BytesDue(1000), 11025u);
  watch.Regained(1000);
  EXPECT_FALSE(watch.Lost());
  EXPECT_EQ(watch.BytesDue(1500), 0u);  // the device plays its own sound again
  watch.Fed(1000);
  for (std::int64_t t = 1000; t <= 1500; t += kTickMs) EXPECT_FALSE(watch.Stalled(t));
  EXPECT_TRUE(watch.Stalled(1505));
}

// Until its first request, a device that has just opened is given far
// longer than the stall rule's half second.
TEST(OutputWatch, ANewDeviceIsGivenUntilItsFirstRequest) {
  OutputWatch watch(11025, 1, 0);
  watch.Lose(0);
  watch.Regained(1000);
  const std::int64_t limit = 1000 + OutputWatch::kFirstRequestMs;
  for (std::int64_t t = 1000; t <= limit; t += kTickMs) ASSERT_FALSE(watch.Stalled(t)) << t;
  EXPECT_TRUE(watch.Stalled(limit + kTickMs));
}

}  // namespace
