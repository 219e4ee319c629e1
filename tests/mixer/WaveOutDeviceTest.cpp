/*
 * Exercises the virtual wave-out backend through the waveOut calls. Each case opens device 0 for
 * 8-bit mono PCM at 11025 Hz with window callbacks, then prepares three 100-byte blocks filled
 * with 10, 20 and 30. VirtualWaveOutPlay(n) consumes up to n queued bytes and returns how many it
 * played. Finished blocks reach Record as MM_WOM_DONE only once ProcessMessages dispatches them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/TestSeams.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/messages/Messages.h"
#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualWaveOut.h"

namespace {

// The lParam of every MM_WOM_DONE Record sees, which is the finished header's address; it is
// global, so SetUp clears it for each case.
std::vector<LPARAM> done;

LRESULT Record(HWND, std::uint32_t message, WPARAM, LPARAM lParam) {
  if (message == MM_WOM_DONE) done.push_back(lParam);
  return 0;
}

class WaveOutDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend and window state are reset before the window is made and the device opened, so
    // no case sees another's leftovers.
    UseVirtualBackend();
    ResetWindowsForTests();
    done.clear();
    window = CreateWindowWithProc(Record);
    ASSERT_EQ(waveOutOpen(&device, 0, &format, reinterpret_cast<std::uintptr_t>(window), 0,
                          CALLBACK_WINDOW),
              MMSYSERR_NOERROR);
    for (int i = 0; i < 3; ++i) {
      // Giving each block its own byte value lets the played bytes show which block they came from
      // and in what order.
      data[i].assign(100, static_cast<std::uint8_t>(10 * (i + 1)));
      headers[i] = WAVEHDR{};
      headers[i].lpData = reinterpret_cast<char*>(data[i].data());
      headers[i].dwBufferLength = 100;
      ASSERT_EQ(waveOutPrepareHeader(device, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
  }
  void TearDown() override {
    // Reset comes before close because close refuses with WAVERR_STILLPLAYING while blocks are
    // still queued.
    waveOutReset(device);
    waveOutClose(device);
  }
  std::uint32_t Position() {
    // TIME_BYTES asks for the position in bytes; at one byte per sample this is also the sample
    // count.
    MMTIME time{TIME_BYTES, {0}};
    EXPECT_EQ(waveOutGetPosition(device, &time, sizeof time), MMSYSERR_NOERROR);
    return time.u.cb;
  }
  // Format tag, 1 channel, 11025 samples and 11025 bytes per second, block align 1, 8 bits.
  PCMWAVEFORMAT format{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8};
  HWND window = nullptr;
  HWAVEOUT device = nullptr;
  std::vector<std::uint8_t> data[3];
  WAVEHDR headers[3];
};

TEST_F(WaveOutDeviceTest, PlaysBlocksInOrderAndReportsEachAsDone) {
  for (WAVEHDR& h : headers) ASSERT_EQ(waveOutWrite(device, &h, sizeof h), MMSYSERR_NOERROR);
  std::memset(data[1].data(), 99, 100);  // the device plays what it was given
  // 150 bytes are all of block 0 and half of block 1, so only header 0 is done.
  EXPECT_EQ(VirtualWaveOutPlay(150), 150u);
  EXPECT_EQ(Position(), 150u);
  EXPECT_TRUE(WaveHeaderFlags(headers[0]) & WHDR_DONE);
  EXPECT_FALSE(WaveHeaderFlags(headers[1]) & WHDR_DONE);
  ProcessMessages();
  EXPECT_EQ(done, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(&headers[0])}));
  // The remaining 50 bytes of block 1 and 100 of block 2 give 150, however much is asked for.
  EXPECT_EQ(VirtualWaveOutPlay(1000), 150u);  // runs dry after the last block
  std::vector<std::uint8_t> expected(300, 10);
  std::fill(expected.begin() + 100, expected.begin() + 200, 20);
  std::fill(expected.begin() + 200, expected.end(), 30);
  // The middle hundred bytes are 20, not 99, so the memset after the write was never heard.
  EXPECT_EQ(VirtualWaveOutPlayed(), expected);
}

TEST_F(WaveOutDeviceTest, ResetHandsEveryQueuedBlockBackAndRestartsTheCount) {
  for (WAVEHDR& h : headers) waveOutWrite(device, &h, sizeof h);
  // 30 bytes leave block 0 part played and all three still queued when reset comes.
  VirtualWaveOutPlay(30);
  ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
  EXPECT_EQ(Position(), 0u);
  for (WAVEHDR& h : headers) EXPECT_EQ(WaveHeaderFlags(h) & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  ProcessMessages();
  EXPECT_EQ(done.size(), 3u);
  // Nothing is left queued after the reset, so nothing plays.
  EXPECT_EQ(VirtualWaveOutPlay(10), 0u);
}

TEST_F(WaveOutDeviceTest, PausedDevicePlaysNothingUntilRestarted) {
  waveOutPause(device);
  waveOutWrite(device, &headers[0], sizeof(WAVEHDR));
  // Pausing holds back a queued block completely; restart lets the same request play in full.
  EXPECT_EQ(VirtualWaveOutPlay(50), 0u);
  waveOutRestart(device);
  EXPECT_EQ(VirtualWaveOutPlay(50), 50u);
}

TEST_F(WaveOutDeviceTest, RefusesMisuse) {
  WAVEHDR unprepared{};
  unprepared.lpData = reinterpret_cast<char*>(data[0].data());
  unprepared.dwBufferLength = 10;
  EXPECT_EQ(waveOutWrite(device, &unprepared, sizeof unprepared), WAVERR_UNPREPARED);
  EXPECT_EQ(waveOutWrite(device, &headers[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // A header already in the queue can be neither written again nor unprepared, and the device
  // cannot be closed while it waits.
  EXPECT_EQ(waveOutWrite(device, &headers[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(device, &headers[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutWrite(device, nullptr, sizeof(WAVEHDR)), MMSYSERR_INVALPARAM);
  // Any pointer that did not come from waveOutOpen is refused as a handle, including by reset.
  auto* stranger = reinterpret_cast<HWAVEOUT>(&unprepared);
  EXPECT_EQ(waveOutWrite(stranger, &headers[1], sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutReset(stranger), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveOutDeviceTest, FormatQueryAcceptsOnlyTheMixersFormats) {
  struct Case {
    PCMWAVEFORMAT format;
    MMRESULT result;
  };
  // Fields are tag, channels, rate, bytes per second, block align and bits. The two accepted cases
  // are 8-bit at 44100 Hz stereo and at 22050 Hz mono; 48000 Hz, 16 bits, 3 channels and format
  // tag 2 are refused.
  for (Case c : {Case{{1, 2, 44100, 88200, 2, 8}, MMSYSERR_NOERROR},
                 Case{{1, 1, 22050, 22050, 1, 8}, MMSYSERR_NOERROR},
                 Case{{1, 1, 48000, 48000, 1, 8}, WAVERR_BADFORMAT},
                 Case{{1, 1, 11025, 22050, 2, 16}, WAVERR_BADFORMAT},
                 Case{{1, 3, 11025, 33075, 3, 8}, WAVERR_BADFORMAT},
                 Case{{2, 1, 11025, 11025, 1, 8}, WAVERR_BADFORMAT}}) {
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &c.format, 0, 0, WAVE_FORMAT_QUERY), c.result)
        << c.format.nSamplesPerSec << " " << c.format.wBitsPerSample;
  }
  // Device id 5 is refused even with the fixture's accepted format.
  EXPECT_EQ(waveOutOpen(nullptr, 5, &format, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
}

}  // namespace
