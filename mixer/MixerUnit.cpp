/*
 * Defines the unit-wide mixer state and a test reset that stops and closes the device before
 * freeing blocks and the session, then zeroes the record.
 */
#include "mixer/Mixer.h"

MixerUnitState MixerUnit{};

void ResetMixerUnitForTests() {
  MixSession* session = MixerUnit.LiveSession;
  if (session != nullptr && session->WaveOut != nullptr) {
    // The reset hands every queued header back first, since a header still in the device cannot be
    // unprepared.
    waveOutReset(session->WaveOut);
    FreeBlocks(session->WaveOut);
    waveOutClose(session->WaveOut);
  }
  for (MixBlock*& block : MixerUnit.BlockTable) {
    delete block;
    block = nullptr;
  }
  if (session != nullptr && session->CallbackWindow != nullptr) {
    DestroyWindow(session->CallbackWindow);
  }
  delete session;
  MixerUnit = MixerUnitState{};
  ResetQueuePool();
}
