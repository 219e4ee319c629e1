// Unloading a wave drops its plays, queued or held, unheard, and leaves
// every other play where it was.
#include <vector>

#include "MixerFixture.h"
#include "WavWriter.h"
#include "mixer/HeldPlays.h"
#include "mixer/Wave.h"
#include "platform/TestSeams.h"
#include "platform/system/media/Riff.h"
#include "platform/system/messages/Messages.h"

namespace {

// Gives the plays a window to notify; whatever it receives is dropped.
LRESULT Ignore(HWND, std::uint32_t, WPARAM, LPARAM) {
  return 0;
}

class WaveUnloadTest : public MixerTest {
 protected:
  // The MMIOINFO describes an in-memory WAV image holding four sample bytes, and its address is
  // passed in place of a file name. The image is kept as a member so the buffer it points at
  // outlives this call.
  MixWave* LoadSomeWave(MixSession* session) {
    image_ = wav::Wave({}, {1, 2, 3, 4});
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<const char*>(image_.data());
    info.cchBuffer = static_cast<std::int32_t>(image_.size());
    return MixerLoadWave(session, reinterpret_cast<const char*>(&info), nullptr, MixWaveFromMemory);
  }
  wav::Bytes image_;
};

// Walks a channel's queue from its head through Link, in play order.
std::vector<MixQueueEntry*> QueueOf(const MixSession& session, int channel) {
  std::vector<MixQueueEntry*> entries;
  for (MixQueueEntry* e = session.ChannelQueue[channel]; e != nullptr; e = e->Link) {
    entries.push_back(e);
  }
  return entries;
}

// Counts the mixer unit's free list, so the test can see entries handed back by the unload.
int FreeEntries() {
  int count = 0;
  for (MixQueueEntry* e = MixerUnit.FreeQueueEntries; e != nullptr; e = e->Link) ++count;
  return count;
}

TEST_F(WaveUnloadTest, DropsTheWavesQueuedAndHeldPlaysOnly) {
  MixSession* session = MixerInit();
  MixerReserveChannels(session, 0, MixChannelSingle);
  MixerReserveChannels(session, 3, MixChannelSingle);
  MixWave* doomed = LoadSomeWave(session);
  // A zeroed wave that is never loaded; only its address is compared.
  MixWave other{};
  HWND notify = CreateWindowWithProc(Ignore);

  const auto play = [&](int channel, MixWave* wave) {
    return Queue(channel, {9, 9}, 0, 100, 0, notify, wave);
  };
  // Channel 0 mixes doomed and kept plays, so the test can show the kept ones stay in order as a
  // then b.
  play(0, doomed);
  MixQueueEntry* a = play(0, &other);
  play(0, doomed);
  MixQueueEntry* b = play(0, &other);
  MixQueueEntry* c = play(3, &other);
  play(3, doomed);
  // Held plays are taken straight from the free list; heldDoomed is held first and heldOther
  // second.
  MixQueueEntry* heldOther = TakeQueueEntry();
  heldOther->Wave = &other;
  MixQueueEntry* heldDoomed = TakeQueueEntry();
  heldDoomed->Wave = doomed;
  HoldPlay(*session, heldDoomed);
  HoldPlay(*session, heldOther);
  const int freeBefore = FreeEntries();

  MixerUnloadWave(session, doomed);

  EXPECT_EQ(QueueOf(*session, 0), (std::vector<MixQueueEntry*>{a, b}));
  EXPECT_EQ(QueueOf(*session, 3), (std::vector<MixQueueEntry*>{c}));
  // Channel 1 was never reserved and must still read as closed after the unload.
  EXPECT_EQ(session->ChannelQueue[1], MixChannelClosed());
  EXPECT_EQ(TakeOldestHeldPlay(*session), heldOther);
  EXPECT_EQ(session->HeldPlays, nullptr);
  // Four entries come back: the three queued doomed plays and the held one.
  EXPECT_EQ(FreeEntries(), freeBefore + 4);
  // Dropped plays post no notification.
  EXPECT_EQ(PendingMessageCount(), 0);
}

TEST_F(WaveUnloadTest, RefusesANullWaveOrABadSession) {
  MixSession* session = MixerInit();
  MixWave* wave = LoadSomeWave(session);
  // A null wave and a zeroed session each raise a mixer error with that message. The real wave is
  // then unloaded normally.
  ExpectMixerError([&] { MixerUnloadWave(session, nullptr); }, "The given pointer was not valid");
  MixSession bogus{};
  ExpectMixerError([&] { MixerUnloadWave(&bogus, wave); }, "Invalid Session handle");
  MixerUnloadWave(session, wave);
}

}  // namespace
