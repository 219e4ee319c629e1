/*
 * Tests the service pump that keeps the device fed and retires finished plays. After activation it
 * keeps the configured number of blocks in the device and retires plays only by what the device
 * has really played. A play's window gets MM_WOM_DONE when the play retires. Notices are ignored
 * when no session is active, and a refused write during message dispatch is survived. Plays are
 * mostly queued by hand through Queue and driven by PlayAndDispatch, and a window procedure
 * records every message it receives in a file-wide list.
 */
#include "PlayFixture.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/messages/Messages.h"
#include "platform/virtual/VirtualWaveOut.h"

namespace {

struct Notice {
  HWND window;
  std::uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Notice> notices;

LRESULT Record(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  notices.push_back({window, message, wParam, lParam});
  return 0;
}

class ServicePumpTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    notices.clear();
  }
  int QueuedInDevice() const {
    int count = 0;
    // Counts the mixer's own list of blocks in the device, to compare with what the virtual device
    // holds.
    for (MixBlock* b = MixerUnit.InDeviceHead; b != nullptr; b = b->NextInDevice) ++count;
    return count;
  }
};

TEST_F(ServicePumpTest, KeepsExactlyBlockCountBlocksInTheDevice) {
  WriteIni("[default]\nWaveBlocks=4\n");
  MixSession* s = MixerInit();
  MixerReserveChannels(s, 0, MixChannelSingle);
  std::vector<std::uint8_t> wave = Ramp(40000, 0);
  Queue(0, wave, 0, 39999);
  MixerActivate(s, true);
  // Activation writes WaveBlocks blocks at once, here four.
  EXPECT_EQ(QueuedInDevice(), 4);
  for (int round = 0; round < 6; ++round) {
    PlayAndDispatch(2048);
    EXPECT_EQ(QueuedInDevice(), 4);
    EXPECT_EQ(VirtualWaveOutQueuedBlocks(), 4u);
  }
  // Six 2048-byte blocks played are the ramp's first 12288 bytes, and each refill keeps four
  // ahead, so MixPosition is 10 * 2048.
  EXPECT_EQ(VirtualWaveOutPlayed(),
            std::vector<std::uint8_t>(wave.begin(), wave.begin() + 6 * 2048));
  EXPECT_EQ(s->MixPosition, 10 * 2048);
}

TEST_F(ServicePumpTest, HeardPlaysAreRetiredAndTheirWindowTold) {
  MixSession* s = MixerInit();
  MixerReserveChannels(s, 0, MixChannelAll);
  HWND notify = CreateWindowWithProc(Record);
  // This pointer is only compared, as the lParam of the notice.
  auto* waveHandle = reinterpret_cast<MixWave*>(0x5150);
  Queue(3, Bytes(1000, 90), 0, 999, 0, notify, waveHandle);
  // With no window, the second play is retired silently.
  Queue(5, Bytes(3000, 70), 0, 2999, 0, nullptr, nullptr);
  MixerActivate(s, true);
  // One block heard: past the first play's end, not yet the second's.
  PlayAndDispatch(2048);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].window, notify);
  EXPECT_EQ(notices[0].message, MM_WOM_DONE);
  EXPECT_EQ(notices[0].wParam, 3u);
  EXPECT_EQ(notices[0].lParam, reinterpret_cast<LPARAM>(waveHandle));
  EXPECT_EQ(s->ChannelQueue[3], nullptr);
  EXPECT_NE(s->ChannelQueue[5], nullptr);
  PlayAndDispatch(2048);
  EXPECT_EQ(s->ChannelQueue[5], nullptr);  // retired without a window to tell
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ServicePumpTest, RetiresOnlyWhatTheDeviceHasPlayedWhateverTheTimeSays) {
  MixSession* s = MixerInit();
  MixerReserveChannels(s, 0, MixChannelSingle);
  HWND notify = CreateWindowWithProc(Record);
  Queue(0, Bytes(500, 90), 0, 499, 0, notify);
  MixerActivate(s, true);
  s->GoodWavePos = 0;  // the time clock is for starting plays, never for retiring them
  // The play's End is 499: 498 bytes played give no notice, and the 499th byte gives one.
  VirtualWaveOutPlay(498);
  MixerService();
  ProcessMessages();
  EXPECT_TRUE(notices.empty());
  VirtualWaveOutPlay(1);
  MixerService();
  ProcessMessages();
  EXPECT_EQ(notices.size(), 1u);
}

// A late notice can arrive while the live session is between activations:
// it finds nobody to feed and must leave that session usable.
TEST_F(ServicePumpTest, NoticeWithoutAnActiveSessionDoesNothing) {
  // Before any session exists, the window procedure returns 0 and creates none.
  EXPECT_EQ(CallbackWindowProc(nullptr, MM_WOM_DONE, 0, 0), 0);
  EXPECT_EQ(MixerUnit.CurrentSession, nullptr);
  MixSession* s = MixerInit();
  MixerReserveChannels(s, 0, MixChannelSingle);
  MixerActivate(s, true);
  // Deactivated but still current: the notice must neither feed nor end this session, which is
  // then reactivated and plays normally.
  MixerActivate(s, false);
  EXPECT_EQ(CallbackWindowProc(nullptr, MM_WOM_DONE, 0, 0), 0);
  EXPECT_EQ(MixerUnit.CurrentSession, s);

  MixerActivate(s, true);
  MixPlayParams play = Request(s, 0, MakeWave(Bytes(300, 77)));
  MixerPlay(&play);
  EXPECT_EQ(VirtualWaveOutPlay(300), 300u);
  std::vector<std::uint8_t> heard = Bytes(299, 77);
  heard.push_back(128);  // a play ends one byte before start + length
  EXPECT_EQ(VirtualWaveOutPlayed(), heard);
  // Ending the session closes the device and invalidates the handle.
  MixerEndSession(s);
  EXPECT_FALSE(VirtualWaveOutIsOpen());
  ExpectMixerError([&] { MixerActivate(s, true); }, "Invalid Session handle");
}

TEST_F(ServicePumpTest, RefusedWriteInTheWindowProcedureIsContained) {
  MixSession* s = MixerInit();
  MixerReserveChannels(s, 0, MixChannelSingle);
  Queue(0, Bytes(20000, 33), 0, 19999);
  MixerActivate(s, true);
  // The pump's next write fails, which leaves only two blocks in the device instead of three, and
  // the error does not escape PlayAndDispatch.
  VirtualWaveOutFail(VirtualWaveCall::Write, 5);
  PlayAndDispatch(2048);  // the pump's write is refused inside message dispatch
  EXPECT_EQ(QueuedInDevice(), 2);
  VirtualWaveOutFail(VirtualWaveCall::Write, 0);
  // Once writes succeed again, the next refill brings the count back to three.
  PlayAndDispatch(2048);
  EXPECT_EQ(QueuedInDevice(), 3);
}

}  // namespace
