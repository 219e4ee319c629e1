#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr auto kGameThreadWait = 2s;

std::timed_mutex calls;
std::string driverInUse;  // the driver chosen at the first start
unsigned restarts = 0;

bool PlayerNamedDriver() {
  const char* named = std::getenv("SDL_AUDIODRIVER");
  return named && *named;
}

bool InitWith(const char* driver) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// PipeWire's own driver hands a block to the server in about 11-16 ms, the
// same server's PulseAudio door in about 37. A PipeWire that runs only for
// screen sharing has no output: then the PulseAudio server plays.
bool InitWithOutput(const char* driver) {
  if (!InitWith(driver)) return false;
  if (SDL_GetNumAudioDevices(0) > 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

bool InitLocked() {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
  // After a restart, the same driver or none: while the server is away,
  // another (ALSA beside it, say) would hold the output after its return.
  if (!driverInUse.empty()) return InitWith(driverInUse.c_str());
  bool started =
      !PlayerNamedDriver() && (InitWithOutput("pipewire") || InitWithOutput("pulseaudio"));
  if (!started) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (started) driverInUse = SDL_GetCurrentAudioDriver();
  return started;
}

}  // namespace

std::unique_lock<std::timed_mutex> LockSdlAudio() {
  std::unique_lock lock(calls, kGameThreadWait);
  if (!lock) SDL_SetError("The sound system does not answer");
  return lock;
}

std::timed_mutex& SdlAudioCalls() {
  return calls;
}

bool EnsureSdlAudio() {
  auto lock = LockSdlAudio();
  return lock && InitLocked();
}

void RestartSdlAudioLocked() {
  while (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ++restarts;
  InitLocked();
}

unsigned SdlAudioRestartsLocked() {
  return restarts;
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
