#pragma once
// The volume the player sets with the - and + keys: a percentage moved in
// equal steps of 20 (0, 20, 40, 60, 80, 100). The sound level squares it
// (platform/system/media/SoundLevel.h), so the steps are equal in the
// percentage, not in loudness: the steps near the top change the loudness
// less than those near the bottom.

constexpr int kMaxVolume = 100;
constexpr int kVolumeStep = 20;

// The volume one step up or down from the given one, within 0..100; a
// volume between two steps goes to the next step that way.
int VolumeStepUp(int volume);
int VolumeStepDown(int volume);
