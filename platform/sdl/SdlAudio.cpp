#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

// How long the game's start waits for SDL's audio to be listed: a server
// that answers lists in a few ms, one that is half up may never.
constexpr auto kFirstListingWait = 2s;

std::mutex calls;
std::string driverInUse;  // the driver chosen at the first start
unsigned restarts = 0;

std::mutex listLock;
std::condition_variable listed;
bool firstListingDone = false;  // guarded by listLock
SdlOutputList known;            // guarded by listLock
std::atomic<bool> listStale{false};
std::once_flag startedInBackground;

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

}  // namespace

// Under the lock: the default output's name, where the driver tells it.
static std::string SdlDefaultOutputLocked() {
  char* name = nullptr;
  SDL_AudioSpec spec;
  if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0 || name == nullptr) return {};
  std::string result = name;
  SDL_free(name);
  return result;
}

std::mutex& SdlAudioCalls() {
  return calls;
}

bool EnsureSdlAudioLocked() {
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

void ListSdlOutputsLocked(bool always) {
  if (!always && !listStale.exchange(false)) return;
  SdlOutputList list;
  list.started = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  list.driver = driverInUse;
  if (list.started) {
    list.defaultName = SdlDefaultOutputLocked();
    int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
      const char* name = SDL_GetAudioDeviceName(i, 0);
      list.names.push_back(name ? name : "");
    }
  }
  std::lock_guard lock(listLock);
  // While the server is away SDL lists nothing: the game keeps the outputs
  // it knew, so that its device numbers keep their meaning and its sounds
  // still load (they play into the void until the server is back).
  if (list.names.empty()) {
    list.names = known.names;
    list.started = list.started || known.started;
    if (list.defaultName.empty()) list.defaultName = known.defaultName;
  }
  known = std::move(list);
  firstListingDone = true;
  listed.notify_all();
}

void RelistSdlOutputsIfChanged() {
  if (!listStale) return;
  std::unique_lock audio(calls, std::try_to_lock);
  if (audio) ListSdlOutputsLocked(false);
}

void StartSdlAudioInBackground() {
  std::call_once(startedInBackground, [] {
    std::thread([] {
      {
        std::lock_guard audio(calls);
        EnsureSdlAudioLocked();
        ListSdlOutputsLocked(true);
      }
      // SDL keeps its error text per thread, freed only for threads of its own.
      SDL_TLSCleanup();
    }).detach();
  });
}

SdlOutputList KnownSdlOutputs() {
  StartSdlAudioInBackground();
  std::unique_lock lock(listLock);
  listed.wait_for(lock, kFirstListingWait, [] { return firstListingDone; });
  return known;
}

void SdlOutputsChanged() {
  listStale = true;
}

void RestartSdlAudioLocked() {
  while (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ++restarts;
  EnsureSdlAudioLocked();
}

unsigned SdlAudioRestartsLocked() {
  return restarts;
}

bool WidenForServer() {
  return KnownSdlOutputs().driver != "disk";
}

namespace {
constexpr const char* kServerBufferVariable = "PULSE_LATENCY_MSEC";
bool playerSetServerBuffer = false;
}  // namespace

// SDL's PulseAudio driver asks the server to buffer one device period, and
// our periods are short so that a click is heard at once; on a busy machine
// so small a buffer runs dry. The PulseAudio client library takes its
// buffering target from PULSE_LATENCY_MSEC. Measured on a busy 2-core
// machine: 30 ms rides out most stalls and a click is heard after about
// 25 ms; 40 ms cost 15 ms more per click and still did not ride out every
// stall. A player's own setting wins; other sound servers ignore it.
void AskServerForShortBuffers() {
  const char* set = std::getenv(kServerBufferVariable);
  playerSetServerBuffer = set && *set;
  if (!playerSetServerBuffer)
    setenv(kServerBufferVariable, std::to_string(kShortServerBufferMs).c_str(), 1);
}

// The client library reads the variable as a stream connects, and every
// open runs under the lock, so each stream gets its own output's value.
// The variable exists from the start: glibc then replaces its value by one
// pointer's store and never frees the old one, so a getenv on another
// thread meanwhile reads one value or the other, both whole.
void AskServerToBufferLocked(int ms) {
  if (playerSetServerBuffer || !std::getenv(kServerBufferVariable)) return;
  setenv(kServerBufferVariable, std::to_string(ms).c_str(), 1);
}
