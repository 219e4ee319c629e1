/*
 * Checks MixerActivate against the virtual wave-out device, which logs every call it gets.
 * Activation opens the device, prepares the block table and primes queued sound. Deactivation
 * records where playback stopped and frees everything, and a failed activation unwinds so a later
 * call can try again. The block-list helpers are also driven directly through the shared MixerUnit
 * state. Each test starts from MixerInit, and blocks exist only while a session is active.
 */
#include "MixerFixture.h"
#include "platform/TestSeams.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/messages/Messages.h"
#include "platform/virtual/VirtualWaveOut.h"

namespace {

using ActivationTest = MixerTest;

// Null entries count as not free, so after deactivation, when the table is all null, this returns
// 0 rather than failing.
int FreeBlocks() {
  int count = 0;
  for (MixBlock* b : MixerUnit.BlockTable) count += b != nullptr && b->IsFree;
  return count;
}

// With nothing queued, six headers are prepared, each 2048 bytes and flagged done, but none is
// handed to the device, so the in-device list stays empty.
TEST_F(ActivationTest, NothingQueuedOpensPreparesAndWritesNothing) {
  MixSession* s = MixerInit();
  MixerActivate(s, true);
  EXPECT_TRUE(s->IsActivated);
  EXPECT_EQ(MixerUnit.ActiveSession, s);
  EXPECT_TRUE(IsWindow(s->CallbackWindow));
  EXPECT_EQ(VirtualWaveOutFormat().nSamplesPerSec, 11025u);
  EXPECT_EQ(VirtualWaveOutDeviceId(), 0u);
  std::vector<std::string> expected{"open"};
  expected.insert(expected.end(), 6, "prepare");
  EXPECT_EQ(VirtualWaveOutCalls(), expected);
  EXPECT_EQ(FreeBlocks(), 6);
  for (MixBlock* b : MixerUnit.BlockTable) {
    EXPECT_EQ(b->WaveHeader.dwFlags & WHDR_DONE, WHDR_DONE);
    EXPECT_EQ(b->WaveHeader.dwBufferLength, 2048u);
  }
  EXPECT_EQ(MixerUnit.InDeviceHead, nullptr);

  // Clearing the log first lets the second call prove it made no device calls at all.
  VirtualWaveOutClearCalls();
  MixerActivate(s, true);  // already active: nothing at all
  EXPECT_TRUE(VirtualWaveOutCalls().empty());
}

// WaveBlocks=2 caps priming at two blocks although six are prepared and 30000 bytes wait: 2 × 2048
// gives the mix position of 4096.
TEST_F(ActivationTest, PrimesOnlyTheFirstBlockCountBlocks) {
  WriteIni("[default]\nWaveBlocks=2\n");
  MixSession* s = MixerInit();
  MixerReserveChannels(s, 0, MixChannelSingle);
  Queue(0, Ramp(30000, 0), 0, 29999);
  MixerActivate(s, true);
  EXPECT_EQ(VirtualWaveOutQueuedBlocks(), 2u);
  EXPECT_FALSE(MixerUnit.BlockTable[0]->IsFree);
  EXPECT_FALSE(MixerUnit.BlockTable[1]->IsFree);
  EXPECT_EQ(FreeBlocks(), 4);
  EXPECT_EQ(s->MixPosition, 4096);
  // After the device plays one block and its message is handled, the count is still two queued and
  // four free, so playback never brings the idle four into use.
  VirtualWaveOutPlay(2048);
  ProcessMessages();
  EXPECT_EQ(VirtualWaveOutQueuedBlocks(), 2u);
  EXPECT_EQ(FreeBlocks(), 4);
}

// Deactivating after 3000 bytes have played sets MixPosition to 3000, the played point rather than
// the 4096 or more already mixed. Reactivating and playing 1000 more therefore yields the first
// 4000 bytes of the wave with no gap or repeat.
TEST_F(ActivationTest, DeactivationResumesWherePlaybackStopped) {
  MixSession* s = MixerInit();
  MixerReserveChannels(s, 0, MixChannelSingle);
  std::vector<std::uint8_t> wave = Ramp(20000, 7);
  Queue(0, wave, 0, 19999);
  s->GoodWavePos = 1;
  MixerActivate(s, true);
  VirtualWaveOutPlay(3000);
  MixerActivate(s, false);
  EXPECT_FALSE(s->IsActivated);
  EXPECT_EQ(MixerUnit.ActiveSession, nullptr);
  EXPECT_EQ(s->WaveOut, nullptr);
  EXPECT_EQ(s->CallbackWindow, nullptr);
  EXPECT_EQ(s->MixPosition, 3000);
  for (MixBlock* b : MixerUnit.BlockTable) EXPECT_EQ(b, nullptr);
  MixerActivate(s, false);  // not active: nothing more happens
  EXPECT_EQ(s->MixPosition, 3000);

  MixerActivate(s, true);
  VirtualWaveOutPlay(1000);
  std::vector<std::uint8_t> expected(wave.begin(), wave.begin() + 4000);
  EXPECT_EQ(VirtualWaveOutPlayed(), expected);
}

// succeedFirst is how many calls of that kind succeed before the failing one. In both rows the
// number in the expected message is the failure code.
struct FailureCase {
  const char* name;
  VirtualWaveCall call;
  MMRESULT code;
  int succeedFirst;
  const char* message;
};

const FailureCase kFailures[] = {
    {"Open", VirtualWaveCall::Open, 4, 0, "Failed to open waveform output device #4"},
    {"ThirdPrepare", VirtualWaveCall::Prepare, 7, 2, "Unable to prepare wave header #7"},
};

class ActivationFailureTest : public MixerTest,
                              public ::testing::WithParamInterface<FailureCase> {};

// Whichever call fails, the session ends with no device, window, active-session claim or blocks.
// Setting the failure code to 0 lifts the fault, and the same session then activates.
TEST_P(ActivationFailureTest, CleansUpAndLetsTheNextActivationTryAgain) {
  const FailureCase& c = GetParam();
  MixSession* s = MixerInit();
  VirtualWaveOutFail(c.call, c.code, c.succeedFirst);
  ExpectMixerError([&] { MixerActivate(s, true); }, c.message);
  EXPECT_FALSE(s->IsActivated);
  EXPECT_EQ(s->WaveOut, nullptr);
  EXPECT_EQ(s->CallbackWindow, nullptr);
  EXPECT_EQ(MixerUnit.ActiveSession, nullptr);
  EXPECT_FALSE(VirtualWaveOutIsOpen());
  for (MixBlock* b : MixerUnit.BlockTable) EXPECT_EQ(b, nullptr);

  VirtualWaveOutFail(c.call, 0);
  MixerActivate(s, true);
  EXPECT_TRUE(s->IsActivated);
  EXPECT_TRUE(VirtualWaveOutIsOpen());
}

// The case name becomes the test's suffix, e.g.
// Cases/ActivationFailureTest.CleansUpAndLetsTheNextActivationTryAgain/Open.
INSTANTIATE_TEST_SUITE_P(Cases, ActivationFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivationTest, MissingWindowClassRefusesActivation) {
  MixSession* s = MixerInit();
  ResetWindowsForTests();  // forgets the "Mixer32" class
  ExpectMixerError([&] { MixerActivate(s, true); }, "Failed to create callback window");
  EXPECT_FALSE(s->IsActivated);
  // The window is refused before the device is opened, so nothing needs closing.
  EXPECT_FALSE(VirtualWaveOutIsOpen());
  EXPECT_EQ(MixerUnit.ActiveSession, nullptr);
}

TEST_F(ActivationTest, DeviceHeldByAnotherSessionRefused) {
  MixSession* s = MixerInit();
  MixSession other{};
  MixerUnit.ActiveSession = &other;
  // The claim held by another session is left in place, not taken over.
  ExpectMixerError([&] { MixerActivate(s, true); }, "Resource is already allocated to a process");
  EXPECT_EQ(MixerUnit.ActiveSession, &other);
  EXPECT_FALSE(s->IsActivated);
  // Cleared by hand because `other` lives on this test's stack and goes away when the test ends.
  MixerUnit.ActiveSession = nullptr;
}

// Activates a session with nothing queued, so every block is prepared and free and the in-device
// list starts empty.
class BlockListTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    MixerActivate(MixerInit(), true);
    for (int i = 0; i < 3; ++i) blocks[i] = MixerUnit.BlockTable[i];
  }
  std::vector<MixBlock*> List() const {
    std::vector<MixBlock*> list;
    for (MixBlock* b = MixerUnit.InDeviceHead; b != nullptr; b = b->NextInDevice) {
      list.push_back(b);
    }
    return list;
  }
  MixBlock* blocks[3];
};

// UnlinkBlock returns the removed block and AppendBlock returns the head. Unlinking the tail must
// move InDeviceTail back to blocks[1], or the re-append would link behind a block no longer in the
// list.
TEST_F(BlockListTest, UnlinkingTheTailThenAppendingLinksBehindTheNewTail) {
  for (MixBlock* b : blocks) AppendBlock(b);
  EXPECT_EQ(UnlinkBlock(blocks[2]), blocks[2]);
  EXPECT_EQ(List(), (std::vector<MixBlock*>{blocks[0], blocks[1]}));
  EXPECT_EQ(MixerUnit.InDeviceTail, blocks[1]);
  EXPECT_EQ(AppendBlock(blocks[2]), blocks[0]);
  EXPECT_EQ(List(), (std::vector<MixBlock*>{blocks[0], blocks[1], blocks[2]}));
}

// A block that is not in the list, including any block when the list is empty, gives null and
// leaves the list as it was. Removing the last block clears both ends.
TEST_F(BlockListTest, UnlinkingHeadMiddleAndStrangers) {
  EXPECT_EQ(UnlinkBlock(blocks[0]), nullptr);  // empty list
  AppendBlock(blocks[0]);
  AppendBlock(blocks[1]);
  EXPECT_EQ(UnlinkBlock(blocks[2]), nullptr);
  EXPECT_EQ(List(), (std::vector<MixBlock*>{blocks[0], blocks[1]}));
  EXPECT_EQ(UnlinkBlock(blocks[0]), blocks[0]);
  EXPECT_EQ(MixerUnit.InDeviceHead, blocks[1]);
  EXPECT_EQ(UnlinkBlock(blocks[1]), blocks[1]);
  EXPECT_EQ(MixerUnit.InDeviceHead, nullptr);
  EXPECT_EQ(MixerUnit.InDeviceTail, nullptr);
}

// A tail appended again would point at itself and make List() loop forever. Instead it beeps once
// and its NextInDevice stays null.
TEST_F(BlockListTest, AppendingTheTailAgainBeepsAndChangesNothing) {
  AppendBlock(blocks[0]);
  AppendBlock(blocks[1]);
  int beeps = MessageBeepCount();
  EXPECT_EQ(AppendBlock(blocks[1]), blocks[0]);
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
  EXPECT_EQ(List(), (std::vector<MixBlock*>{blocks[0], blocks[1]}));
  EXPECT_EQ(blocks[1]->NextInDevice, nullptr);
}

// Blocks marked busy are freed as well, not only those already free.
TEST_F(BlockListTest, ReleaseAllEmptiesTheListAndFreesEveryBlock) {
  for (MixBlock* b : blocks) {
    b->IsFree = false;
    AppendBlock(b);
  }
  ReleaseAllBlocks();
  EXPECT_TRUE(List().empty());
  for (MixBlock* b : blocks) EXPECT_TRUE(b->IsFree);
}

// Blocks are taken in table order and stamped with the active session. Releasing the middle block
// makes it the next one taken.
TEST_F(BlockListTest, TakeFreeBlockScansOnlyTheBlockCount) {
  MixBlock* taken[3] = {TakeFreeBlock(), TakeFreeBlock(), TakeFreeBlock()};
  EXPECT_EQ(taken[0], blocks[0]);
  EXPECT_EQ(taken[2], blocks[2]);
  EXPECT_EQ(taken[1]->OwnerSession, MixerUnit.ActiveSession);
  EXPECT_EQ(TakeFreeBlock(), nullptr);  // blocks 3 to 5 are never used with 3 blocks
  ReleaseBlock(taken[1]);
  EXPECT_EQ(TakeFreeBlock(), blocks[1]);
}

}  // namespace
