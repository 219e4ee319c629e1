#pragma once
// A channel's queue of plays, as the channel operations and play requests
// both see it: open or closed, and emptied back into the pool.
#include "mixer/Mixer.h"

inline bool IsOpen(const MixSession& session, int channel) {
  return session.ChannelQueue[channel] != MixChannelClosed();
}

// Gives every play of an open channel's queue back to the pool and leaves the
// queue empty. Returns how many plays were dropped.
inline int DropQueue(MixQueueEntry*& queue) {
  MixQueueEntry* play = queue;
  queue = nullptr;
  int dropped = 0;
  while (play != nullptr) {
    MixQueueEntry* next = play->Link;
    ReturnQueueEntry(play);
    play = next;
    ++dropped;
  }
  return dropped;
}
