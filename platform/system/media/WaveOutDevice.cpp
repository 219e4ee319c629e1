/*
 * Implements the block queue that every back end's device shares. Write copies a prepared block
 * into a Pending entry, reusing a spare buffer when there is one. Take copies queued bytes ahead
 * of playback and adds them to takenAhead_. Heard moves that many bytes into the blocks' consumed
 * counts and finishes each block that is fully played: the header gets WHDR_DONE, MM_WOM_DONE is
 * posted, and the buffer goes back to spare_. Play is Take followed at once by Heard. Every method
 * that touches the queue or the counters holds mutex_, and header flags change through
 * SetWaveHeaderFlags' compare-exchange loop.
 */
#include "platform/system/media/WaveOutDevice.h"

#include <algorithm>
#include <cstring>
#include <mutex>

void SetWaveHeaderFlags(WAVEHDR& header, std::uint32_t set, std::uint32_t clear) {
  // A failed exchange reloads old with the current flags and tries again, so bits another thread
  // changed meanwhile are kept; the weak exchange may also fail spuriously, which the loop
  // absorbs.
  std::uint32_t old = __atomic_load_n(&header.dwFlags, __ATOMIC_RELAXED);
  while (!__atomic_compare_exchange_n(&header.dwFlags, &old, (old & ~clear) | set, true,
                                      __ATOMIC_RELEASE, __ATOMIC_RELAXED)) {
  }
}

TWaveOutDevice::TWaveOutDevice(HWND window, const PCMWAVEFORMAT& fmt)
    : callbackWindow(window), format(fmt) {
  // Room for 16 blocks up front, so the first writes do not grow either vector.
  queue_.reserve(16);
  spare_.reserve(16);
}

MMRESULT TWaveOutDevice::Write(WAVEHDR* header) {
  if ((WaveHeaderFlags(*header) & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
  if ((WaveHeaderFlags(*header) & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
  std::lock_guard lock(mutex_);
  // A spare buffer keeps its capacity, and assign overwrites its old contents without allocating
  // when the block fits.
  std::vector<std::uint8_t> bytes;
  if (!spare_.empty()) {
    bytes = std::move(spare_.back());
    spare_.pop_back();
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(header->lpData);
  bytes.assign(data, data + header->dwBufferLength);
  // Raising WHDR_INQUEUE and clearing WHDR_DONE before queueing makes waveOutUnprepareHeader
  // refuse the header until Finish.
  SetWaveHeaderFlags(*header, WHDR_INQUEUE, WHDR_DONE);
  queue_.push_back({header, std::move(bytes), 0});
  return MMSYSERR_NOERROR;
}

void TWaveOutDevice::Pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void TWaveOutDevice::Restart() {
  std::lock_guard lock(mutex_);
  paused_ = false;
}

bool TWaveOutDevice::Paused() {
  std::lock_guard lock(mutex_);
  return paused_;
}

// Runs with mutex_ held, from Reset and Heard; the moved-out Pending is dropped by its caller
// straight after.
void TWaveOutDevice::Finish(Pending& done) {
  SetWaveHeaderFlags(*done.header, WHDR_DONE, WHDR_INQUEUE);
  PostMessageA(callbackWindow, MM_WOM_DONE, reinterpret_cast<WPARAM>(this),
               reinterpret_cast<LPARAM>(done.header));
  spare_.push_back(std::move(done.bytes));
}

void TWaveOutDevice::Reset() {
  std::lock_guard lock(mutex_);
  // Every queued block is finished in order, partly played ones included.
  for (Pending& pending : queue_) Finish(pending);
  queue_.clear();
  // With takenAhead_ at 0, a Heard for bytes taken before the reset is clipped to nothing.
  takenAhead_ = 0;
  playedBytes_ = 0;
}

std::uint32_t TWaveOutDevice::PlayedBytes() {
  std::lock_guard lock(mutex_);
  return playedBytes_;
}

std::size_t TWaveOutDevice::QueuedBlocks() {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::size_t TWaveOutDevice::Play(std::uint8_t* out, std::size_t bytes) {
  // Take checks paused_ again under its own lock.
  if (Paused()) return 0;
  const std::size_t taken = Take(out, bytes);
  Heard(taken);
  return taken;
}

std::size_t TWaveOutDevice::Take(std::uint8_t* out, std::size_t bytes) {
  std::lock_guard lock(mutex_);
  if (paused_) return 0;
  std::size_t copied = 0;
  // Skips what was taken but not yet heard, starting from each block's consumed point: blocks of
  // 100 and 50 bytes, the first with 20 consumed and takenAhead_ 90, skip the first block's
  // remaining 80 and resume 10 bytes into the second.
  std::size_t skip = takenAhead_;
  for (Pending& block : queue_) {
    if (copied == bytes) break;
    const std::size_t left = block.bytes.size() - block.consumed;
    if (skip >= left) {
      skip -= left;
      continue;
    }
    const std::size_t from = block.consumed + skip;
    const std::size_t take = std::min(bytes - copied, block.bytes.size() - from);
    std::memcpy(out + copied, block.bytes.data() + from, take);
    copied += take;
    skip = 0;
  }
  takenAhead_ += copied;
  return copied;
}

void TWaveOutDevice::Heard(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  // Clipped to takenAhead_, so Heard never counts bytes that were not taken.
  bytes = std::min(bytes, takenAhead_);
  takenAhead_ -= bytes;
  playedBytes_ += static_cast<std::uint32_t>(bytes);
  std::size_t finished = 0;
  while (finished < queue_.size()) {
    Pending& front = queue_[finished];
    const std::size_t take = std::min(bytes, front.bytes.size() - front.consumed);
    front.consumed += take;
    bytes -= take;
    // The first block not yet played through stops the loop; a zero-length block at the front
    // finishes as soon as it is reached.
    if (front.consumed < front.bytes.size()) break;
    Finish(front);
    ++finished;
  }
  // Finished blocks are erased in one step after the loop.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(finished));
}

MMRESULT PrepareWaveOutHeader(HWAVEOUT, WAVEHDR*) {
  return MMSYSERR_NOERROR;
}

MMRESULT WriteWaveOutDevice(HWAVEOUT device, WAVEHDR* header) {
  return device->Write(header);
}

MMRESULT PauseWaveOutDevice(HWAVEOUT device) {
  device->Pause();
  return MMSYSERR_NOERROR;
}

MMRESULT RestartWaveOutDevice(HWAVEOUT device) {
  device->Restart();
  return MMSYSERR_NOERROR;
}

MMRESULT ResetWaveOutDevice(HWAVEOUT device) {
  device->Reset();
  return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevicePosition(HWAVEOUT device, std::uint32_t* bytes) {
  *bytes = device->PlayedBytes();
  return MMSYSERR_NOERROR;
}
