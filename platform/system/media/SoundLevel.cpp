#include "platform/system/media/SoundLevel.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
std::atomic<int> gain256{256};
}

void SetSoundLevel(bool muted, int volumePercent) {
  const int volume = std::clamp(volumePercent, 0, 100);
  gain256 = muted ? 0 : (volume * volume * 256 + 5000) / 10000;
}

int SoundGain256() {
  return gain256;
}

double SoundGainFactor() {
  return gain256 / 256.0;
}

void ScaleUnsigned8(std::uint8_t* samples, std::size_t count, int gain) {
  if (gain >= 256) return;
  for (std::size_t i = 0; i < count; ++i) {
    // Rounds half away from the midpoint, the same on both sides of it.
    const int offset = samples[i] - 128;
    const int scaled = (offset * gain + (offset >= 0 ? 128 : -128)) / 256;
    samples[i] = static_cast<std::uint8_t>(128 + scaled);
  }
}

void WidenScaledUnsigned8(const std::uint8_t* in, std::size_t count, int gain, std::uint8_t* out) {
  const int clamped = std::clamp(gain, 0, 256);
  for (std::size_t i = 0; i < count; ++i) {
    // At full gain 128 becomes 0 and each step one 256th of the range.
    const auto sample = static_cast<std::int16_t>((in[i] - 128) * clamped);
    std::memcpy(out + 2 * i, &sample, 2);
  }
}
