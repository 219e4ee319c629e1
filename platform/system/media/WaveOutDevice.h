#pragma once
// The part of a wave output device that every back end shares: the queue of
// written blocks, played strictly in order, the done flags and messages, the
// paused state and the count of bytes played. A back end derives from it and
// pulls bytes with Play, from whatever thread its sound comes from.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/system/media/AudioMutex.h"
#include "platform/system/media/WaveTypes.h"
#include "platform/system/messages/Messages.h"

struct TWaveOutDevice {
  explicit TWaveOutDevice(HWND callbackWindow, const PCMWAVEFORMAT& format);
  virtual ~TWaveOutDevice() = default;
  TWaveOutDevice(const TWaveOutDevice&) = delete;
  TWaveOutDevice& operator=(const TWaveOutDevice&) = delete;

  // Takes a copy of the block's bytes, so that the owner may mix into its
  // memory again while the device still plays what it was given.
  MMRESULT Write(WAVEHDR* header);
  void Pause();
  void Restart();
  bool Paused();
  // Hands back every queued block as done, in order, and restarts the count.
  void Reset();
  std::uint32_t PlayedBytes();
  std::size_t QueuedBlocks();
  // Copies up to `bytes` bytes of queued blocks into `out`, finishing the
  // blocks that run out. Returns the number of bytes copied; a paused or
  // empty device plays nothing.
  std::size_t Play(std::uint8_t* out, std::size_t bytes);
  // Play in two steps, for an output that holds what it was given and
  // tells later what it has played: Take copies up to `bytes` queued bytes
  // not yet taken (none while paused), and Heard counts `bytes` of what was
  // taken as played, finishing the blocks that are then played through.
  // Reset forgets what was taken and not yet heard.
  std::size_t Take(std::uint8_t* out, std::size_t bytes);
  void Heard(std::size_t bytes);

  const HWND callbackWindow;
  const PCMWAVEFORMAT format;

 private:
  struct Pending {
    WAVEHDR* header;
    std::vector<std::uint8_t> bytes;
    std::size_t consumed;  // played
  };
  void Finish(Pending& done);

  AudioMutex mutex_;  // the sound's thread plays while the game's writes
  std::vector<Pending> queue_;
  // Buffers of finished blocks, kept for the next writes so that steady
  // playing allocates nothing.
  std::vector<std::vector<std::uint8_t>> spare_;
  bool paused_ = false;
  std::size_t takenAhead_ = 0;     // taken from the queue and not yet played
  std::uint32_t playedBytes_ = 0;  // wraps at 2^32 like the platform's count
};

// Raises or clears flag bits of a header that the device's thread may read.
void SetWaveHeaderFlags(WAVEHDR& header, std::uint32_t set, std::uint32_t clear);

// The operations that every real back end answers from the shared queue
// alone, as its operation table's entries.
// A block needs no preparing: Write copies its bytes.
MMRESULT PrepareWaveOutHeader(HWAVEOUT device, WAVEHDR* header);
MMRESULT WriteWaveOutDevice(HWAVEOUT device, WAVEHDR* header);
MMRESULT PauseWaveOutDevice(HWAVEOUT device);
MMRESULT RestartWaveOutDevice(HWAVEOUT device);
MMRESULT ResetWaveOutDevice(HWAVEOUT device);
MMRESULT WaveOutDevicePosition(HWAVEOUT device, std::uint32_t* bytes);
