#pragma once
// An SDL audio output that outlives its sound server. SDL's devices do not
// come back by themselves: after a server restart one reports itself
// stopped, another simply stops calling back, and a USB or Bluetooth
// output may be unplugged. This output watches its device from a thread of
// its own (its decisions are OutputKeeper's); while the device is lost that
// thread consumes the sound at real-time pace in the device's place and
// opens the output again every quarter second, so that sound resumes, in
// step, as soon as it can.
//
// No SDL call of ours runs on the caller's thread: SDL's open waits for
// ever on a server that is half up, so opens and closes run on threads of
// their own, and the caller waits only for a close, and only so long.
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

// The sound system added or removed a device: every output's watcher looks
// at its own at once. From the event loop.
void WakeSdlOutputs();

class SdlOutput {
 public:
  // Opens `name` (empty: the default output, which the sound server may
  // move to whatever the user picks; a named output that has gone gives
  // way to it) in `want`'s format; `want.callback` fills the device's
  // buffers, from SDL's audio thread or, while the device is lost, from
  // the watcher's. It plays as soon as the device has opened; until then,
  // or while it is lost, the sound goes on at real-time pace unheard.
  // `serverBufferMs` is how much the sound server buffers ahead of the
  // speakers where it lets us say (the player's own setting wins): the
  // longer, the fewer times a second it asks for more, and the later a
  // new sound is heard.
  static std::unique_ptr<SdlOutput> Open(const std::string& name, const SDL_AudioSpec& want,
                                         int serverBufferMs);
  // After it returns the callback is never called again.
  ~SdlOutput();
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

 private:
  explicit SdlOutput(std::shared_ptr<SdlOutputShared> shared);
  std::shared_ptr<SdlOutputShared> shared_;
  std::thread watcher_;
};
