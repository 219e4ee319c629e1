#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/TestSeams.h"
#include "platform/system/media/WaveOutDevice.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/messages/Messages.h"
#include "platform/virtual/Virtual.h"

namespace {

std::vector<LPARAM> done;

LRESULT Record(HWND, std::uint32_t message, WPARAM, LPARAM lParam) {
  if (message == MM_WOM_DONE) done.push_back(lParam);
  return 0;
}

// An output that holds what it takes and says later what it has played:
// blocks are handed back only once played through, in order.
class TakeAndHearTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVirtualBackend();
    ResetWindowsForTests();
    done.clear();
    const PCMWAVEFORMAT format{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8};
    device = std::make_unique<TWaveOutDevice>(CreateWindowWithProc(Record), format);
    for (std::size_t i = 0; i < 3; ++i) {
      data[i].assign(100, static_cast<std::uint8_t>(10 * (i + 1)));
      headers[i].lpData = reinterpret_cast<char*>(data[i].data());
      headers[i].dwBufferLength = 100;
      headers[i].dwFlags = WHDR_PREPARED;
      EXPECT_EQ(device->Write(&headers[i]), MMSYSERR_NOERROR);
    }
  }
  std::vector<LPARAM> Done() {
    ProcessMessages();
    return done;
  }
  LPARAM Header(std::size_t i) { return reinterpret_cast<LPARAM>(&headers[i]); }

  std::unique_ptr<TWaveOutDevice> device;
  WAVEHDR headers[3] = {};
  std::vector<std::uint8_t> data[3];
};

TEST_F(TakeAndHearTest, HandsBlocksBackOnlyWhenHeardAndCountsOnlyWhatWasHeard) {
  std::uint8_t out[250];
  ASSERT_EQ(device->Take(out, 250), 250u);
  EXPECT_EQ(out[99], 10);
  EXPECT_EQ(out[100], 20);
  EXPECT_EQ(out[249], 30);
  EXPECT_TRUE(Done().empty()) << "taken is not yet played";
  EXPECT_EQ(device->PlayedBytes(), 0u);

  device->Heard(150);
  EXPECT_EQ(Done(), std::vector<LPARAM>{Header(0)});
  EXPECT_EQ(device->PlayedBytes(), 150u);
  // The next take goes on after what was taken, not after what was heard.
  ASSERT_EQ(device->Take(out, 100), 50u);
  EXPECT_EQ(out[0], 30);

  device->Heard(1000);  // never more than was taken
  EXPECT_EQ(Done(), (std::vector<LPARAM>{Header(0), Header(1), Header(2)}));
  EXPECT_EQ(device->PlayedBytes(), 300u);
  EXPECT_EQ(device->QueuedBlocks(), 0u);
}

TEST_F(TakeAndHearTest, PausedTakesNothingAndResetForgetsWhatWasTaken) {
  std::uint8_t out[300];
  device->Pause();
  EXPECT_EQ(device->Take(out, 300), 0u);
  device->Restart();
  ASSERT_EQ(device->Take(out, 120), 120u);
  device->Reset();
  EXPECT_EQ(Done().size(), 3u);
  EXPECT_EQ(device->PlayedBytes(), 0u);
  // What the output still held of the old blocks is not counted.
  device->Heard(120);
  EXPECT_EQ(device->PlayedBytes(), 0u);
  ASSERT_EQ(device->Write(&headers[0]), MMSYSERR_NOERROR);
  EXPECT_EQ(device->Take(out, 300), 100u);
}

}  // namespace
