#pragma once
// SDL's audio subsystem is shared by the wave device and the music output;
// each initialises it on first use. Unless the player names a driver in
// SDL_AUDIODRIVER, it picks the one a desktop sounds best through:
// PipeWire's own where PipeWire has an output, else PulseAudio's, else
// whatever SDL finds.
#include <mutex>

// Every call that starts or stops SDL's audio, or opens, closes or lists
// its devices, is made under this lock: SDL's table of devices is not safe
// against two changes at once. A half-up sound server may hold an open for
// ever, so the game's thread waits for the lock only so long.
std::timed_mutex& SdlAudioCalls();
// Takes the lock for the game's thread; not owned, with SDL's error set,
// when it was not had in time.
std::unique_lock<std::timed_mutex> LockSdlAudio();

// Starts SDL's audio if it is not running; false, with SDL's error, if it
// cannot (or if the lock was not had in time).
bool EnsureSdlAudio();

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

// Sets how much the sound server buffers for us; called before any thread
// starts, since it changes the environment.
void AskServerForShortBuffers();
