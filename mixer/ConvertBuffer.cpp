/*
 * Gives the conversion steps a result allocator that raises rather than returning null, and the
 * check that a format is mono or stereo.
 */
#include "mixer/ConvertBuffer.h"

#include <limits>
#include <new>

WaveBuffer NewWaveBuffer(std::int64_t byteCount) {
  // An empty or negative request also raises, so no step ever returns a zero-length buffer.
  if (byteCount <= 0 || byteCount > std::numeric_limits<std::int32_t>::max()) {
    throw EMixerError(kOutOfMemory);
  }
  WaveBuffer buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(byteCount)]);
  if (!buffer) throw EMixerError(kOutOfMemory);
  return buffer;
}

void CheckChannelCount(int channels) {
  if (channels != 1 && channels != 2) throw EMixerError(kBadChannelCount);
}
