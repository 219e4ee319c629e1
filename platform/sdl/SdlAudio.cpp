#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstdlib>

bool EnsureSdlAudio() {
  return SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// SDL's PulseAudio driver asks the server to buffer one device period, and
// our periods are short so that a click is heard at once; on a busy machine
// so small a buffer runs dry. The PulseAudio client library takes its
// buffering target from PULSE_LATENCY_MSEC. Measured on a busy 2-core
// machine: 30 ms rides out most stalls and a click is heard after about
// 25 ms; 40 ms cost 15 ms more per click and still did not ride out every
// stall. A player's own setting wins; other sound servers ignore it.
void AskServerForShortBuffers() {
  setenv("PULSE_LATENCY_MSEC", "30", 0);
}
