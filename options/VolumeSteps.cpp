/*
 * Moves a volume to the next multiple of kVolumeStep either way: from 30, up gives 40 and down
 * gives 20.
 */
#include "options/VolumeSteps.h"

#include <algorithm>

int VolumeStepUp(int volume) {
  return std::min(kMaxVolume, (volume / kVolumeStep + 1) * kVolumeStep);
}

int VolumeStepDown(int volume) {
  return std::max(0, (volume + kVolumeStep - 1) / kVolumeStep * kVolumeStep - kVolumeStep);
}
