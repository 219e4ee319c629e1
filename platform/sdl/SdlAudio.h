#pragma once
// SDL's audio subsystem is shared by the wave device and the music output.
// It starts on a thread of its own at the back end's start-up, and after
// that only on the outputs' own threads: never on the game's. Unless the
// player names a driver in SDL_AUDIODRIVER, it picks the one a desktop
// sounds best through: PipeWire's own where PipeWire has an output, else
// PulseAudio's, else whatever SDL finds.
#include <mutex>
#include <string>
#include <vector>

// Every call that starts or stops SDL's audio, or opens, closes or lists
// its devices, is made under this lock: SDL's table of devices is not safe
// against two changes at once. A half-up sound server may hold an open for
// ever, so the game's thread never takes it.
std::mutex& SdlAudioCalls();

// What the game's thread knows of SDL's audio without waiting on it: the
// outputs as SDL last listed them, on a thread of the outputs'.
struct SdlOutputList {
  bool started = false;     // SDL's audio runs
  std::string driver;       // the driver it runs with
  std::string defaultName;  // the default output's name, where the driver tells it
  std::vector<std::string> names;
};

// Starts SDL's audio and lists its outputs on a thread of its own, once.
void StartSdlAudioInBackground();
// The outputs as last listed. Only before the first listing has finished
// (the game's start) does it wait for it, and then only so long.
SdlOutputList KnownSdlOutputs();
// The sound system added or removed a device: listed again by the next
// output that looks.
void SdlOutputsChanged();
// Under the lock: lists SDL's outputs again if they changed (or always).
void ListSdlOutputsLocked(bool always);
// Lists them again if they changed and the lock is free; never waits.
void RelistSdlOutputsIfChanged();

// Starts SDL's audio if it is not running; false, with SDL's error, if it
// cannot. Under the lock.
bool EnsureSdlAudioLocked();

// SDL's drivers keep their link to the sound server for the whole run: once
// the server has gone, nothing opens until the audio is started afresh,
// with the same driver. This closes every device still open (their outputs
// see them stop and open again). Under the lock.
void RestartSdlAudioLocked();
// Counts the restarts; under the lock.
unsigned SdlAudioRestartsLocked();

// Sound servers get 16-bit samples widened from the mixer's bytes: some
// mishandle 8-bit streams, filling their start and end with the most
// negative value, a loud click. SDL's disk driver writes the mixer's bytes
// as they stand.
bool WidenForServer();

// How much the sound server buffers for an output where the player set
// nothing: short for the effects, whose clicks must be heard at once.
constexpr int kShortServerBufferMs = 30;

// Sets how much the sound server buffers for us (kShortServerBufferMs);
// called before any thread starts, since it adds to the environment.
void AskServerForShortBuffers();
// Under the lock, right before an open: the next stream's buffer, unless
// the player set one for all.
void AskServerToBufferLocked(int ms);
