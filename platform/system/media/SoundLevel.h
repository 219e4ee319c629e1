#pragma once
// How loud what the output devices hand to the sound system is: mute and a
// volume for effects and music together. The mixer mixes as ever; only the
// bytes leaving for the speakers are scaled, so every position, block and
// notification stays the same whatever the level. Read from the audio
// threads, set from the GUI thread.
#include <cstddef>
#include <cstdint>

void SetSoundLevel(bool muted, int volumePercent);
// 0 (silent) to 256 (as mixed): the square of the volume fraction, so
// that the lower volumes are heard as clearly quieter than with a straight
// line. It is no loudness law: equal volume steps still change the
// loudness by different amounts (more at the bottom than at the top).
int SoundGain256();
// The same as a factor 0..1, for the synthesiser's gain.
double SoundGainFactor();

// 8-bit unsigned samples scaled around their midpoint 128 in place.
void ScaleUnsigned8(std::uint8_t* samples, std::size_t count, int gain256);
