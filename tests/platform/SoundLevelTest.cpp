/*
 * Checks how a volume becomes a gain out of 256, and how that gain scales unsigned 8-bit samples
 * around their midpoint of 128. It also checks widening those bytes to 16-bit samples at the gain,
 * which keeps all 256 levels apart even at quiet volumes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "platform/system/media/SoundLevel.h"

namespace {

TEST(SoundLevelTest, MuteAndVolumeScaleAroundTheMidpoint) {
  struct Case {
    bool muted;
    int volume, gain;
  };
  // The gain is the volume squared, scaled to 256: 50 gives 0.25 × 256 = 64, mute gives 0, and 150
  // is held at 256.
  const Case levels[] = {{false, 100, 256}, {false, 80, 164}, {false, 50, 64},
                         {false, 0, 0},     {true, 100, 0},   {false, 150, 256}};
  for (const Case& c : levels) {
    SetSoundLevel(c.muted, c.volume);
    EXPECT_EQ(SoundGain256(), c.gain) << c.volume << (c.muted ? " muted" : "");
  }
  // SetSoundLevel changes state that later tests read, so full volume is restored.
  SetSoundLevel(false, 100);

  const std::uint8_t input[] = {0, 1, 64, 127, 128, 129, 192, 254, 255};
  struct Scaled {
    int gain;
    std::uint8_t expected[9];
  };
  // At gain 128, halves land away from the midpoint: byte 1 gives 64.5, kept as 64, and byte 255
  // gives 191.5, kept as 192.
  const Scaled cases[] = {
      {256, {0, 1, 64, 127, 128, 129, 192, 254, 255}},
      {128, {64, 64, 96, 127, 128, 129, 160, 191, 192}},
      {0, {128, 128, 128, 128, 128, 128, 128, 128, 128}},
  };
  for (const Scaled& c : cases) {
    std::uint8_t samples[9];
    std::copy(std::begin(input), std::end(input), samples);
    ScaleUnsigned8(samples, 9, c.gain);
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(samples[i], c.expected[i]) << "gain " << c.gain << " sample " << int(input[i]);
  }
}

// Every byte widened at the gain the volume gives, read back as samples.
std::vector<std::int16_t> WidenEveryByte(int gain) {
  // The input holds every byte value in order, so a sample's index is the byte it came from.
  std::uint8_t bytes[256];
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<std::uint8_t>(b);
  std::uint8_t wide[512];
  // The 512 output bytes are two per sample, and memcpy reads them back as int16 values in the
  // machine's byte order.
  WidenScaledUnsigned8(bytes, 256, gain, wide);
  std::vector<std::int16_t> samples(256);
  std::memcpy(samples.data(), wide, sizeof wide);
  return samples;
}

TEST(SoundLevelTest, WideningKeepsEveryStepAtQuietVolumes) {
  // Scaling the bytes before widening left 4, 11 and 24 levels at these
  // volumes, and every sample within a few steps of the midpoint silent.
  for (int volume : {10, 20, 30}) {
    SetSoundLevel(false, volume);
    const int gain = SoundGain256();
    ASSERT_GT(gain, 0) << volume;
    const std::vector<std::int16_t> samples = WidenEveryByte(gain);
    // 256 distinct values show that no two input bytes were merged into one level.
    EXPECT_EQ(std::set<std::int16_t>(samples.begin(), samples.end()).size(), 256u) << volume;
    EXPECT_EQ(samples[128], 0) << volume;
    // Each byte step away from 128 is worth exactly one gain, since a sample is (byte − 128) ×
    // gain.
    EXPECT_EQ(samples[129], gain) << volume;
    EXPECT_EQ(samples[127], -gain) << volume;
    EXPECT_EQ(samples[0], -128 * gain) << volume;
    EXPECT_EQ(samples[255], 127 * gain) << volume;
    EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end())) << volume;
  }
  SetSoundLevel(false, 100);
}

TEST(SoundLevelTest, WideningAtFullVolumeAndMuted) {
  struct Case {
    int gain;
    std::int16_t low, belowMiddle, middle, aboveMiddle, high;
  };
  // At 256, byte 0 gives −128 × 256 = −32768 and byte 255 gives 127 × 256 = 32512. A gain of 300
  // is expected to give those same values.
  const Case cases[] = {{256, -32768, -256, 0, 256, 32512},   // exact: one step is 256
                        {0, 0, 0, 0, 0, 0},                   // muted: silence
                        {300, -32768, -256, 0, 256, 32512}};  // never louder than as mixed
  for (const Case& c : cases) {
    const std::vector<std::int16_t> samples = WidenEveryByte(c.gain);
    EXPECT_EQ(samples[0], c.low) << c.gain;
    EXPECT_EQ(samples[127], c.belowMiddle) << c.gain;
    EXPECT_EQ(samples[128], c.middle) << c.gain;
    EXPECT_EQ(samples[129], c.aboveMiddle) << c.gain;
    EXPECT_EQ(samples[255], c.high) << c.gain;
  }
}

}  // namespace
