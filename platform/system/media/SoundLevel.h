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

// 8-bit unsigned samples scaled around their midpoint 128 in place, for
// an output that takes the mixer's bytes as they are.
void ScaleUnsigned8(std::uint8_t* samples, std::size_t count, int gain256);
// 8-bit unsigned samples widened to 16-bit signed ones in the machine's
// byte order (`out` holds 2 * `count` bytes, any alignment) and scaled on
// the way: (b - 128) * gain256. Scaled after widening, a quiet volume keeps
// every step of the sound, where scaling the bytes first would round the
// quiet ones near the midpoint to silence.
void WidenScaledUnsigned8(const std::uint8_t* in, std::size_t count, int gain256,
                          std::uint8_t* out);
