/*
 * Checks the seeded generator. A seed stored in RandSeed fixes the whole sequence that
 * Random(range) draws, every value falls in [0, range), and Randomize takes its seed from the
 * system clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/Random.h"
#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualEvents.h"

namespace {

// Sets the shared seed and then draws count values in turn, so two calls with equal arguments must
// return equal vectors.
std::vector<std::int32_t> Draw(std::uint32_t seed, std::int32_t range, int count) {
  RandSeed = seed;
  std::vector<std::int32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(Random(range));
  return values;
}

TEST(RandomTest, SameSeedGivesTheSameNumbersWithinTheRange) {
  for (std::int32_t range : {1, 3, 9, 400, 2147483647}) {
    std::vector<std::int32_t> first = Draw(12345, range, 1000);
    EXPECT_EQ(first, Draw(12345, range, 1000));
    // A range of 1 can only give 0, so neighbouring seeds are expected to differ only above it.
    if (range > 1) {
      EXPECT_NE(first, Draw(12346, range, 1000)) << range;
    }
    for (std::int32_t value : first) {
      EXPECT_GE(value, 0);
      EXPECT_LT(value, range);
    }
  }
}

TEST(RandomTest, EveryValueOfASmallRangeTurnsUp) {
  std::vector<int> seen(9, 0);
  for (std::int32_t value : Draw(1, 9, 900)) ++seen[value];
  // 900 draws over 9 values average 100 each, so a floor of 50 fails only if a value is far too
  // rare.
  for (int count : seen) EXPECT_GT(count, 50);
}

TEST(RandomTest, RandomizeSeedsFromTheSystemTime) {
  UseVirtualBackend();
  // The virtual backend's clock is set to a known value, so the seed can be checked exactly.
  VirtualSetTime(987654);
  Randomize();
  EXPECT_EQ(RandSeed, 987654u);
}

}  // namespace
