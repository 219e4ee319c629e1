#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/system/media/SoundLevel.h"

namespace {

TEST(SoundLevelTest, MuteAndVolumeScaleAroundTheMidpoint) {
  struct Case {
    bool muted;
    int volume, gain;
  };
  const Case levels[] = {{false, 100, 256}, {false, 80, 164}, {false, 50, 64},
                         {false, 0, 0},     {true, 100, 0},   {false, 150, 256}};
  for (const Case& c : levels) {
    SetSoundLevel(c.muted, c.volume);
    EXPECT_EQ(SoundGain256(), c.gain) << c.volume << (c.muted ? " muted" : "");
  }
  SetSoundLevel(false, 100);

  const std::uint8_t input[] = {0, 1, 64, 127, 128, 129, 192, 254, 255};
  struct Scaled {
    int gain;
    std::uint8_t expected[9];
  };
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

}  // namespace
