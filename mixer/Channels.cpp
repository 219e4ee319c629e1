// Opening, flushing and closing the eight channels.
#include "mixer/ChannelQueue.h"
#include "mixer/Mixer.h"

namespace {

// No check for an already open channel here; every caller checks first, so OpenChannelCount stays
// equal to the number of open channels.
void Open(MixSession& session, int channel) {
  session.ChannelQueue[channel] = nullptr;
  ++session.OpenChannelCount;
}

void OpenFirst(MixSession& session, int count) {
  // Channels that are already open are skipped, so the count is not raised twice; for example,
  // FirstN with 3 opens only 0, 1 and 2.
  for (int channel = count - 1; channel >= 0; --channel) {
    if (!IsOpen(session, channel)) Open(session, channel);
  }
}

struct ChannelRange {
  int first;
  int last;
};

// Checks the channel argument of clear and release and gives their range.
ChannelRange CheckedRange(const MixSession& session, std::int32_t channel, std::int32_t flags) {
  // With the all flag the channel argument is ignored, and closed channels in the range are
  // skipped by the callers' IsOpen checks.
  if (flags & MixChannelAll) return {0, MixChannels - 1};
  if (channel < 0 || channel >= MixChannels) throw EMixerError("Invalid channel number");
  if (!IsOpen(session, channel)) throw EMixerError("The specified channel was not open");
  return {channel, channel};
}

}  // namespace

void MixerReserveChannels(MixSession* handle, std::int32_t channel, std::int32_t mode) {
  MixSession& session = *ValidateSession(handle);
  MixerUnit.CurrentSession = &session;
  // Modes above FirstN are refused here, and negative modes reach the default case below.
  if (mode > MixChannelFirstN) throw EMixerError("Invalid Flags");
  if (mode == MixChannelSingle && (channel < 0 || channel >= MixChannels)) {
    throw EMixerError("Invalid channel number");
  }
  // In FirstN mode the argument is a count, 1..8, not a channel number.
  if (mode == MixChannelFirstN && (channel > MixChannels || channel < 1)) {
    throw EMixerError("Invalid number of channels");
  }
  switch (mode) {
    case MixChannelSingle:
      if (IsOpen(session, channel)) throw EMixerError("The channel has already been opened");
      Open(session, channel);
      return;
    case MixChannelAll:
      OpenFirst(session, MixChannels);
      return;
    case MixChannelFirstN:
      OpenFirst(session, channel);
      return;
    default:
      throw EMixerError("Invalid flag");
  }
}

void MixerClearChannel(MixSession* handle, std::int32_t channel, std::int32_t flags) {
  MixSession& session = *ValidateSession(handle);
  MixerUnit.CurrentSession = &session;
  ChannelRange range = CheckedRange(session, channel, flags);
  int dropped = 0;
  for (int c = range.first; c <= range.last; ++c) {
    if (IsOpen(session, c)) dropped += DropQueue(session.ChannelQueue[c]);
  }
  // A re-mix runs only when a play was actually dropped, the device is active and the caller did
  // not ask to skip it. It starts from the device's play position, so blocks already queued are
  // mixed again without the dropped plays.
  if (dropped == 0 || (flags & MixChannelNoRemix) || !session.IsActivated) return;
  session.RemixRoutine(GetPlayPosition(session.WaveOut, session.GoodWavePos), nullptr);
}

void MixerReleaseChannels(MixSession* handle, std::int32_t channel, std::int32_t flags) {
  MixSession& session = *ValidateSession(handle);
  MixerUnit.CurrentSession = &session;
  // Clearing first returns the queued plays to the pool before the closed marker overwrites the
  // queue head. It also raises for a bad or closed channel, which is why the range below needs no
  // check.
  MixerClearChannel(&session, channel, flags | MixChannelNoRemix);
  ChannelRange range =
      (flags & MixChannelAll) ? ChannelRange{0, MixChannels - 1} : ChannelRange{channel, channel};
  for (int c = range.first; c <= range.last; ++c) {
    if (!IsOpen(session, c)) continue;
    session.ChannelQueue[c] = MixChannelClosed();
    --session.OpenChannelCount;
  }
}
