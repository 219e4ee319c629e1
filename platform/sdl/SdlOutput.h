#pragma once
// An SDL audio output that outlives its sound server. SDL's devices do not
// come back by themselves: after a server restart one reports itself
// stopped, another simply stops calling back. This output watches its
// device from a thread of its own; while the device is lost that thread
// consumes the sound at real-time pace in the device's place and opens the
// output again every quarter second, so that sound resumes, in step, as
// soon as the server answers.
//
// No SDL call of ours can hang the caller's thread without limit: SDL's
// open waits for ever on a server that is half up, so opens and closes run
// on threads of their own and the caller waits for them only so long.
#include <SDL.h>

#include <memory>
#include <string>
#include <thread>

struct SdlOutputShared;

// Waits up to `waitMs` for the closes of ended outputs that are still
// running on their own threads. False if one is still running: then SDL's
// audio must not be shut down, which would close that device a second time
// and wait for ever on its finished thread.
bool SdlOutputsClosed(int waitMs);

class SdlOutput {
 public:
  // Opens `name` (empty: the default output, which the sound server may
  // move to whatever the user picks) in `want`'s format; `want.callback`
  // fills the device's buffers, from SDL's audio thread or, while the
  // device is lost, from the watcher's. It plays at once. Returns null, with
  // SDL's message in `error`, when the first open fails outright; a first
  // open that does not finish in time counts as a lost device.
  static std::unique_ptr<SdlOutput> Open(const std::string& name, const SDL_AudioSpec& want,
                                         std::string* error);
  // After it returns the callback is never called again.
  ~SdlOutput();
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

 private:
  explicit SdlOutput(std::shared_ptr<SdlOutputShared> shared);
  std::shared_ptr<SdlOutputShared> shared_;
  std::thread watcher_;
};
