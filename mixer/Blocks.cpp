// The six output blocks and the list of those queued in the device.
#include <new>
#include <string>

#include "mixer/Mixer.h"

namespace {

// The header's length follows the current session's BlockLength, not the 4096-byte array, so the
// device plays only the mixed part; this is why it is set again each time a block is taken.
void PointHeaderAtSamples(MixBlock& block) {
  block.WaveHeader.lpData = reinterpret_cast<char*>(block.Samples);
  block.WaveHeader.dwBufferLength =
      static_cast<std::uint32_t>(MixerUnit.CurrentSession->BlockLength);
}

// Called only when an allocation fails, before any header is prepared, so plain delete is enough;
// slots are nulled so that a later FreeBlocks skips them.
void DeleteAllocatedBlocks() {
  for (MixBlock*& block : MixerUnit.BlockTable) {
    delete block;
    block = nullptr;
  }
}

}  // namespace

// All six slots are filled first and only then prepared, so a failed prepare can hand the whole
// table to FreeBlocks. PointHeaderAtSamples reads CurrentSession, which must be set before this
// call.
void AllocateBlocks(HWAVEOUT device) {
  for (MixBlock*& slot : MixerUnit.BlockTable) {
    slot = new (std::nothrow) MixBlock{};
    if (slot == nullptr) {
      DeleteAllocatedBlocks();
      throw EMixerError(kOutOfMemory);
    }
    PointHeaderAtSamples(*slot);
    slot->IsFree = true;
  }
  for (MixBlock* block : MixerUnit.BlockTable) {
    MMRESULT code = waveOutPrepareHeader(device, &block->WaveHeader, sizeof(WAVEHDR));
    if (code != MMSYSERR_NOERROR) {
      FreeBlocks(device);
      throw EMixerError("Unable to prepare wave header #" + std::to_string(code));
    }
    // A block starts out as played, so the pump treats it as free to reuse.
    block->WaveHeader.dwFlags |= WHDR_DONE;
  }
}

void FreeBlocks(HWAVEOUT device) {
  for (MixBlock*& block : MixerUnit.BlockTable) {
    if (block == nullptr) continue;
    waveOutUnprepareHeader(device, &block->WaveHeader, sizeof(WAVEHDR));
    delete block;
    block = nullptr;
  }
}

// Scans only the first BlockCount slots, so a session using fewer than six leaves the rest idle. A
// null result ends the write loops, because MixNextBlock returns false on null.
MixBlock* TakeFreeBlock() {
  for (int i = 0; i < MixerUnit.CurrentSession->BlockCount; ++i) {
    MixBlock* block = MixerUnit.BlockTable[i];
    if (block == nullptr || !block->IsFree) continue;
    block->IsFree = false;
    PointHeaderAtSamples(*block);
    block->OwnerSession = MixerUnit.ActiveSession;
    return block;
  }
  return nullptr;
}

// Only marks the block as reusable; it stays in the device list until UnlinkBlock, which callers
// pair with this.
void ReleaseBlock(MixBlock* block) {
  block->IsFree = true;
}

MixBlock* AppendBlock(MixBlock* block) {
  if (block == MixerUnit.InDeviceTail) {
    // Linking the tail to itself would make the list endless.
    MessageBeep(1);
    return MixerUnit.InDeviceHead;
  }
  block->NextInDevice = nullptr;
  if (MixerUnit.InDeviceHead == nullptr) {
    MixerUnit.InDeviceHead = block;
  } else {
    MixerUnit.InDeviceTail->NextInDevice = block;
  }
  MixerUnit.InDeviceTail = block;
  return MixerUnit.InDeviceHead;
}

// Returns null when the list is empty or the block is not in it, leaving the list unchanged.
// Unlinking the tail moves the tail back to the block before it.
MixBlock* UnlinkBlock(MixBlock* block) {
  MixBlock*& head = MixerUnit.InDeviceHead;
  MixBlock*& tail = MixerUnit.InDeviceTail;
  if (head == nullptr) return nullptr;
  if (block == head) {
    head = block->NextInDevice;
    if (head == nullptr) tail = nullptr;
  } else {
    MixBlock* before = head;
    while (before != nullptr && before->NextInDevice != block) before = before->NextInDevice;
    if (before == nullptr) return nullptr;
    before->NextInDevice = block->NextInDevice;
    if (block == tail) tail = before;
  }
  block->NextInDevice = nullptr;
  return block;
}

// Each pass unlinks the current head, so the loop ends once the list is empty. The device itself
// is not touched here.
void ReleaseAllBlocks() {
  while (MixerUnit.InDeviceHead != nullptr) {
    MixBlock* head = MixerUnit.InDeviceHead;
    ReleaseBlock(head);
    UnlinkBlock(head);
  }
}
