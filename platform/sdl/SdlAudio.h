#pragma once
// SDL's audio subsystem is shared by the wave device and the music output;
// each initialises it on first use (SDL counts the references). Unless the
// player names a driver in SDL_AUDIODRIVER, it picks the one a desktop
// sounds best through: PipeWire's own where PipeWire has an output, else
// PulseAudio's, else whatever SDL finds.
bool EnsureSdlAudio();

// Sound servers get 16-bit samples widened from the mixer's bytes: some
// mishandle 8-bit streams, filling their start and end with the most
// negative value, a loud click. SDL's disk driver writes the mixer's bytes
// as they stand.
bool WidenForServer();

// Sets how much the sound server buffers for us; called before any thread
// starts, since it changes the environment.
void AskServerForShortBuffers();
