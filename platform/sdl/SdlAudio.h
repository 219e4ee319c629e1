#pragma once
// SDL's audio subsystem is shared by the wave device and the music output;
// each initialises it on first use (SDL counts the references).
bool EnsureSdlAudio();

// Sets how much the sound server buffers for us; called before any thread
// starts, since it changes the environment.
void AskServerForShortBuffers();
