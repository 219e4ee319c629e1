/*
 * Checks the mixer component that wraps the one mixer session. Construction makes the session with
 * no device and no channels, and a second component is refused. Activated opens and closes the
 * virtual wave-out device only when the value changes. Channels is a bit mask, and only its
 * changed bits reserve or release channels. PlayWave fills the component's embedded play request
 * and queues it, and destruction takes everything down again. Each test gets a fresh component in
 * SetUp, built after the fixture has reset the mixer unit and the virtual backend.
 */
#include <gtest/gtest.h>

#include <string>

#include "MixerFixture.h"
#include "mixer/MixerComponent.h"
#include "mixer/fChannel.h"
#include "platform/virtual/VirtualWaveOut.h"

namespace {

// Adds a component made per test and two probes that read the session directly, so the component's
// view can be compared with the session's real state.
class MixerComponentTest : public MixerTest {
 protected:
  // A channel counts as open when its queue head is not the closed marker; an open channel with
  // nothing queued has a null head.
  bool IsOpen(int channel) const {
    return mixer->Session()->ChannelQueue[channel] != MixChannelClosed();
  }
  int OpenCount() const { return mixer->Session()->OpenChannelCount; }
  // Owned by the fixture; a test that deletes it early sets it to null, and TearDown's delete of
  // null does nothing.
  TMixer* mixer = nullptr;
  void SetUp() override {
    MixerTest::SetUp();
    mixer = new TMixer(nullptr);
  }
  void TearDown() override {
    // Deleted before the fixture resets the unit, so the component ends its own session first.
    delete mixer;
    MixerTest::TearDown();
  }
};

TEST_F(MixerComponentTest, ConstructionMakesASessionWithoutDeviceOrChannels) {
  EXPECT_EQ(ValidateSession(mixer->Session()), mixer->Session());
  EXPECT_FALSE(mixer->Activated());
  EXPECT_EQ(mixer->Channels(), 0);
  EXPECT_EQ(OpenCount(), 0);
  EXPECT_FALSE(VirtualWaveOutIsOpen());
  // The embedded request already points at the session right after construction.
  std::uint16_t size = mixer->PlayRequest().Size;
  MixSession* session = mixer->PlayRequest().Session;
  EXPECT_EQ(size, 24);
  EXPECT_EQ(session, mixer->Session());
}

TEST_F(MixerComponentTest, ASecondComponentIsRefusedAndTheFirstKeepsItsSession) {
  // A second constructor call raises the mixer error and must not disturb the session that already
  // exists.
  ExpectMixerError([] { TMixer second(nullptr); }, "Session already initialized");
  EXPECT_EQ(ValidateSession(mixer->Session()), mixer->Session());
}

TEST_F(MixerComponentTest, ActivatedTakesAndGivesBackTheDeviceOnlyOnChange) {
  mixer->SetActivated(true);
  EXPECT_TRUE(VirtualWaveOutIsOpen());
  // Clearing the call log makes the repeat observable: setting the stored value again must issue
  // no device call at all.
  VirtualWaveOutClearCalls();
  mixer->SetActivated(true);
  EXPECT_TRUE(VirtualWaveOutCalls().empty());
  mixer->SetActivated(false);
  EXPECT_FALSE(VirtualWaveOutIsOpen());
  EXPECT_FALSE(mixer->Activated());
}

TEST_F(MixerComponentTest, FailedActivationKeepsTheStoredValue) {
  VirtualWaveOutFail(VirtualWaveCall::Open, 2);
  // When opening fails, the error propagates and Activated stays false instead of keeping the
  // requested value.
  ExpectMixerError([this] { mixer->SetActivated(true); },
                   "Failed to open waveform output device #2");
  EXPECT_FALSE(mixer->Activated());
}

TEST_F(MixerComponentTest, DesigningStoresActivatedWithoutTheDeviceButStillOpensChannels) {
  // In design mode the Activated value is stored without opening the device, but channel
  // reservation still reaches the session.
  mixer->SetDesigning(true);
  mixer->SetActivated(true);
  EXPECT_TRUE(mixer->Activated());
  EXPECT_FALSE(VirtualWaveOutIsOpen());
  mixer->SetChannels(3);
  EXPECT_TRUE(IsOpen(0) && IsOpen(1));
}

TEST_F(MixerComponentTest, ChannelsActsOnChangedBitsOnly) {
  // 3 is bits 0 and 1, so channels 0 and 1 open and channel 2 stays closed.
  mixer->SetChannels(3);
  EXPECT_TRUE(IsOpen(0) && IsOpen(1) && !IsOpen(2));
  // A channel opened behind the component's back: a single reserve of it
  // would be refused, the all-channels reserve is not.
  MixerReserveChannels(mixer->Session(), 5, MixChannelSingle);
  // Going from 3 to 255 adds bits 2 to 7; with channel 5 already open directly, all eight channels
  // end up open.
  mixer->SetChannels(255);
  EXPECT_EQ(OpenCount(), 8);
  // 254 differs from 255 only in bit 0, so only channel 0 is released and seven remain open.
  mixer->SetChannels(254);
  EXPECT_FALSE(IsOpen(0));
  EXPECT_EQ(OpenCount(), 7);
}

TEST_F(MixerComponentTest, ChannelsZeroReleasesEveryChannelAtOnce) {
  // 5 opens channels 0 and 2, and channel 6 is opened directly, so three channels are open before
  // the drop to zero.
  mixer->SetChannels(5);
  MixerReserveChannels(mixer->Session(), 6, MixChannelSingle);
  mixer->SetChannels(0);
  EXPECT_EQ(OpenCount(), 0);  // channel 6 too: one release of all
}

TEST_F(MixerComponentTest, ChannelsOutOfStepWithTheSessionReportsTheMixersError) {
  MixerReserveChannels(mixer->Session(), 1, MixChannelSingle);
  // Bit 1 maps to channel 1, which is already reserved directly, so the single reserve fails with
  // the mixer's own message and Channels keeps its old value 0.
  ExpectMixerError([this] { mixer->SetChannels(2); }, "The channel has already been opened");
  EXPECT_EQ(mixer->Channels(), 0);
}

TEST_F(MixerComponentTest, PlayWaveFillsTheEmbeddedRequest) {
  mixer->SetActivated(true);
  mixer->SetChannels(3);
  MixWave wave{};
  std::uint8_t data[4] = {1, 2, 3, 4};
  wave.SampleData = data;
  wave.SampleLength = 4;
  // A control with a handle, so NotifyWindow can be compared with notify.Handle().
  TWinControl notify(nullptr);
  mixer->PlayWave(1, &wave, &notify, 0, 2);
  const MixPlayParams& request = mixer->PlayRequest();
  std::uint16_t size = request.Size, loops = request.Loops;
  std::int32_t channel = request.Channel;
  MixWave* played = request.Wave;
  HWND notifyWindow = request.NotifyWindow;
  EXPECT_EQ(size, 24);
  EXPECT_EQ(channel, 1);
  EXPECT_EQ(played, &wave);
  EXPECT_EQ(notifyWindow, notify.Handle());
  EXPECT_EQ(loops, 2);
  // The same request is also queued on channel 1 with the notify window, so PlayWave both fills
  // the request and plays it.
  ASSERT_NE(mixer->Session()->ChannelQueue[1], nullptr);
  HWND queuedNotify = mixer->Session()->ChannelQueue[1]->Request.NotifyWindow;
  EXPECT_EQ(queuedNotify, notify.Handle());
  // A null notify control gives a null NotifyWindow.
  mixer->PlayWave(0, &wave, nullptr, 0, 0);
  notifyWindow = mixer->PlayRequest().NotifyWindow;
  EXPECT_EQ(notifyWindow, nullptr);
  MixerClearChannel(mixer->Session(), 0, MixChannelAll | MixChannelNoRemix);
}

TEST_F(MixerComponentTest, DestructionClosesChannelsThenReleasesTheDeviceThenEndsTheSession) {
  mixer->SetActivated(true);
  mixer->SetChannels(3);
  MixSession* session = mixer->Session();
  // Deleting the component closes channels, closes the device and ends the session; afterwards the
  // unit has no current session and the old handle is rejected.
  delete mixer;
  mixer = nullptr;
  EXPECT_FALSE(VirtualWaveOutIsOpen());
  EXPECT_EQ(MixerUnit.CurrentSession, nullptr);
  ExpectMixerError([session] { ValidateSession(session); }, "Invalid Session handle");
  TMixer again(nullptr);  // the one session may be made anew
}

// The check box under a label of the channel picker, found by position.
const TChannelsCheckBox* BoxUnder(const TChannelsLabel& label) {
  // Returns the first box in CheckBoxes order that shares the label's column and lies below it;
  // any lower box in that column qualifies, not only the nearest.
  for (const TChannelsCheckBox& box : TfChannels.CheckBoxes)
    if (box.Left == label.Left && box.Top > label.Top) return &box;
  return nullptr;
}

// Ticking the box under a channel's label in the picker sets the bit of
// Channels that opens exactly that channel, and only that one.
TEST_F(MixerComponentTest, EachPickerBoxOpensTheChannelItsLabelNames) {
  // Each caption is parsed as a channel number, and the box's Tag is used as the bit index, so a
  // box whose Tag differs from its label's channel fails here.
  for (const TChannelsLabel& label : TfChannels.Labels) {
    const int channel = std::stoi(std::string(label.Caption));
    const TChannelsCheckBox* box = BoxUnder(label);
    ASSERT_NE(box, nullptr) << "no box under label " << label.Caption;
    mixer->SetChannels(1 << box->Tag);
    EXPECT_TRUE(IsOpen(channel)) << "box under label " << label.Caption;
    EXPECT_EQ(OpenCount(), 1) << "box under label " << label.Caption;
    // Reset to 0 after each box so that OpenCount checks exactly one channel per label.
    mixer->SetChannels(0);
  }
}

}  // namespace
