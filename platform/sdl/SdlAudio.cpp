#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

bool PlayerNamedDriver() {
  const char* named = std::getenv("SDL_AUDIODRIVER");
  return named && *named;
}

// PipeWire's own driver hands a block to the server in about 11-16 ms, the
// same server's PulseAudio door in about 37. A PipeWire that runs only for
// screen sharing has no output: then the PulseAudio server plays.
bool InitWithOutput(const char* driver) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (SDL_GetNumAudioDevices(0) > 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

bool EnsureSdlAudio() {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
  if (!PlayerNamedDriver()) {
    if (InitWithOutput("pipewire") || InitWithOutput("pulseaudio")) return true;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

bool WidenForServer() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return !driver || std::strcmp(driver, "disk") != 0;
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
