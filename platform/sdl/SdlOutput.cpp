#include "platform/sdl/SdlOutput.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/sdl/AudioThreadPriority.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/system/media/AudioMutex.h"
#include "platform/system/media/OutputWatch.h"

namespace {

using namespace std::chrono_literals;

// A server that answers opens a device in a few ms; one that is half up
// may take for ever.
constexpr auto kFirstOpenWait = 2s;
// Closing at the end waits for SDL's audio thread, which a stuck server
// may hold; the program ends anyway after this long.
constexpr auto kCloseWait = 1s;
constexpr auto kWatchTick = 5ms;
// How often an output on the default device asks which device that is.
constexpr std::int64_t kDefaultCheckMs = 100;
constexpr std::size_t kScratchFrames = 1024;

// The closes still running on their own threads, for SdlOutputsClosed.
std::mutex closingLock;
std::condition_variable closingChanged;
int closing = 0;

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::uint32_t FrameBytes(const SDL_AudioSpec& spec) {
  return SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
}

}  // namespace

struct SdlOutputShared;

// What one SDL device calls back with. It outlives its device's close, so
// that a late callback of a lost device finds it and plays silence.
struct SdlOutputLink {
  std::shared_ptr<SdlOutputShared> shared;
  // SDL's audio restarts before the device opened: a restart closes every
  // device, and SDL gives their numbers to new ones.
  unsigned restarts;
};

struct SdlOutputShared {
  SdlOutputShared(std::string deviceName, const SDL_AudioSpec& wanted)
      : name(std::move(deviceName)),
        want(wanted),
        silence(SDL_AUDIO_ISSIGNED(wanted.format) ? 0 : 0x80),
        watch(FrameBytes(wanted) * static_cast<std::uint32_t>(wanted.freq), FrameBytes(wanted),
              NowMs()),
        scratch(FrameBytes(wanted) * kScratchFrames) {}

  const std::string name;
  const SDL_AudioSpec want;  // its callback and userdata are the owner's
  const Uint8 silence;
  OutputWatch watch;           // the watcher's, but for Fed
  std::vector<Uint8> scratch;  // what the watcher plays into while lost

  // One feeder at a time: SDL's audio thread, or the watcher while lost.
  AudioMutex feedLock;
  SdlOutputLink* feeding = nullptr;  // whose device may feed; guarded by feedLock

  // The watcher's own: the device that plays, and a lost one still to close.
  SDL_AudioDeviceID device = 0;
  SdlOutputLink* link = nullptr;
  SDL_AudioDeviceID stale = 0;
  SdlOutputLink* staleLink = nullptr;
  std::string defaultName;  // the default output the device went to
  std::int64_t nextDefaultCheckMs = 0;

  // The restarts of SDL's audio when this output last tried to open;
  // under SDL's audio lock.
  unsigned restartsSeen = 0;

  // The open in flight, and the close at the end; guarded by attemptLock.
  std::mutex attemptLock;
  std::condition_variable attemptChanged;
  bool attempting = false;
  bool attemptDone = false;
  SDL_AudioDeviceID opened = 0;
  SdlOutputLink* openedLink = nullptr;
  std::string openedDefault;
  std::string error;
  bool closed = false;

  std::mutex stopLock;
  std::condition_variable stopChanged;
  bool stopping = false;
};

namespace {

void CallBack(void* userdata, Uint8* stream, int length) {
  thread_local bool raised = false;
  if (!raised) {
    raised = true;
    RaiseAudioThreadPriority();
  }
  auto* link = static_cast<SdlOutputLink*>(userdata);
  SdlOutputShared& s = *link->shared;
  std::lock_guard feed(s.feedLock);
  if (s.feeding != link) {
    std::memset(stream, s.silence, static_cast<std::size_t>(length));
    return;
  }
  s.watch.Fed(NowMs());
  s.want.callback(s.want.userdata, stream, length);
}

// Under SDL's audio lock: whether `id` is still the device `link` opened.
bool StillOpen(SDL_AudioDeviceID id, const SdlOutputLink* link) {
  return id != 0 && link->restarts == SdlAudioRestartsLocked();
}

// Under SDL's audio lock: the default output's name, where the driver
// tells it.
std::string DefaultOutputLocked() {
  char* name = nullptr;
  SDL_AudioSpec spec;
  if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0 || name == nullptr) return {};
  std::string result = name;
  SDL_free(name);
  return result;
}

// Opens the output under SDL's audio lock. After a loss, SDL's audio is
// started afresh first, unless another output did so since this one's
// last try: the server went away for both, and one restart serves both.
SDL_AudioDeviceID OpenLocked(SdlOutputShared& s, SdlOutputLink* link, bool afterLoss) {
  if (afterLoss && SdlAudioRestartsLocked() == s.restartsSeen) RestartSdlAudioLocked();
  s.restartsSeen = SdlAudioRestartsLocked();
  link->restarts = s.restartsSeen;
  SDL_AudioSpec want = s.want;
  want.callback = CallBack;
  want.userdata = link;
  SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(s.name.empty() ? nullptr : s.name.c_str(), 0, &want, nullptr, 0);
  if (id != 0) SDL_PauseAudioDevice(id, 0);
  return id;
}

// Closes a lost device and opens the output anew, on a thread of its own.
void Attempt(const std::shared_ptr<SdlOutputShared>& s, SDL_AudioDeviceID stale,
             SdlOutputLink* staleLink, bool afterLoss) {
  auto* link = new SdlOutputLink{s, 0};
  SDL_AudioDeviceID id = 0;
  std::string error, defaultName;
  {
    std::lock_guard audio(SdlAudioCalls());
    if (staleLink && StillOpen(stale, staleLink)) SDL_CloseAudioDevice(stale);
    delete staleLink;
    id = OpenLocked(*s, link, afterLoss);
    if (id == 0)
      error = SDL_GetError();
    else if (s->name.empty())
      defaultName = DefaultOutputLocked();
  }
  if (id == 0) {
    delete link;
    link = nullptr;
  }
  std::lock_guard lock(s->attemptLock);
  s->attemptDone = true;
  s->opened = id;
  s->openedLink = link;
  s->openedDefault = std::move(defaultName);
  s->error = std::move(error);
  s->attemptChanged.notify_all();
  // SDL keeps its error text per thread, freed only for threads of its own.
  SDL_TLSCleanup();
}

void LaunchAttempt(const std::shared_ptr<SdlOutputShared>& s, bool afterLoss) {
  {
    std::lock_guard lock(s->attemptLock);
    s->attempting = true;
    s->attemptDone = false;
  }
  std::thread(Attempt, s, std::exchange(s->stale, 0), std::exchange(s->staleLink, nullptr),
              afterLoss)
      .detach();
}

// Takes the result of a finished open: its device plays from now on.
// False while the open is still in flight.
bool TakeAttempt(SdlOutputShared& s, std::int64_t nowMs) {
  std::lock_guard lock(s.attemptLock);
  if (!s.attempting || !s.attemptDone) return false;
  s.attempting = false;
  if (s.opened == 0) return true;
  s.device = std::exchange(s.opened, 0);
  s.link = std::exchange(s.openedLink, nullptr);
  s.defaultName = std::move(s.openedDefault);
  std::lock_guard feed(s.feedLock);
  s.feeding = s.link;
  s.watch.Regained(nowMs);
  return true;
}

bool AttemptInFlight(SdlOutputShared& s) {
  std::lock_guard lock(s.attemptLock);
  return s.attempting;
}

// A device its driver gave up on, or that a restart of SDL's audio closed;
// never waits for another output's open.
bool ReportedStopped(const SdlOutputShared& s) {
  std::unique_lock audio(SdlAudioCalls(), std::try_to_lock);
  if (!audio || s.link == nullptr) return false;
  return !StillOpen(s.device, s.link) || SDL_GetAudioDeviceStatus(s.device) == SDL_AUDIO_STOPPED;
}

// Whether the user picked another default output than the one the device
// went to. Some servers move a stream to the new default themselves; for
// SDL's PulseAudio driver, which names the device it opens, the output has
// to open again. Never waits for another output's open.
bool DefaultMoved(SdlOutputShared& s, std::int64_t nowMs) {
  if (!s.name.empty() || nowMs < s.nextDefaultCheckMs) return false;
  s.nextDefaultCheckMs = nowMs + kDefaultCheckMs;
  std::unique_lock audio(SdlAudioCalls(), std::try_to_lock);
  if (!audio) return false;
  std::string now = DefaultOutputLocked();
  if (s.defaultName.empty()) s.defaultName = now;
  return !now.empty() && now != s.defaultName;
}

void Lose(SdlOutputShared& s, std::int64_t nowMs) {
  {
    std::lock_guard feed(s.feedLock);
    s.feeding = nullptr;
  }
  s.stale = std::exchange(s.device, 0);
  s.staleLink = std::exchange(s.link, nullptr);
  s.watch.Lose(nowMs);
}

// Plays what the lost device would have played by now, into the void.
void ConsumeDue(SdlOutputShared& s, std::int64_t nowMs) {
  std::size_t due = s.watch.BytesDue(nowMs);
  std::lock_guard feed(s.feedLock);
  while (due > 0) {
    std::size_t chunk = std::min(due, s.scratch.size());
    s.want.callback(s.want.userdata, s.scratch.data(), static_cast<int>(chunk));
    due -= chunk;
  }
}

void Tick(const std::shared_ptr<SdlOutputShared>& s, std::int64_t nowMs) {
  bool stalled = s->watch.Stalled(nowMs);
  if (!s->watch.Lost()) {
    if (stalled || ReportedStopped(*s)) {
      Lose(*s, nowMs);
    } else if (DefaultMoved(*s, nowMs)) {
      Lose(*s, nowMs);
      LaunchAttempt(s, false);
    }
    return;
  }
  ConsumeDue(*s, nowMs);
  if (TakeAttempt(*s, nowMs) || AttemptInFlight(*s)) return;
  if (s->watch.ReopenDue(nowMs)) LaunchAttempt(s, true);
}

void Watch(const std::shared_ptr<SdlOutputShared>& s) {
  std::unique_lock stop(s->stopLock);
  while (!s->stopChanged.wait_for(stop, kWatchTick, [&] { return s->stopping; })) {
    stop.unlock();
    Tick(s, NowMs());
    stop.lock();
  }
  SDL_TLSCleanup();
}

// Closes every device the output still has, once no open is in flight.
void CloseAll(const std::shared_ptr<SdlOutputShared>& s) {
  std::unique_lock lock(s->attemptLock);
  s->attemptChanged.wait(lock, [&] { return !s->attempting || s->attemptDone; });
  std::pair<SDL_AudioDeviceID, SdlOutputLink*> devices[] = {
      {std::exchange(s->device, 0), std::exchange(s->link, nullptr)},
      {std::exchange(s->stale, 0), std::exchange(s->staleLink, nullptr)},
      {std::exchange(s->opened, 0), std::exchange(s->openedLink, nullptr)}};
  lock.unlock();
  {
    std::lock_guard audio(SdlAudioCalls());
    for (auto& [id, link] : devices) {
      if (link && StillOpen(id, link)) SDL_CloseAudioDevice(id);
      delete link;
    }
  }
  SDL_TLSCleanup();
  lock.lock();
  s->closed = true;
  s->attemptChanged.notify_all();
  lock.unlock();
  std::lock_guard count(closingLock);
  --closing;
  closingChanged.notify_all();
}

}  // namespace

SdlOutput::SdlOutput(std::shared_ptr<SdlOutputShared> shared) : shared_(std::move(shared)) {}

std::unique_ptr<SdlOutput> SdlOutput::Open(const std::string& name, const SDL_AudioSpec& want,
                                           std::string* error) {
  auto s = std::make_shared<SdlOutputShared>(name, want);
  LaunchAttempt(s, false);
  {
    std::unique_lock lock(s->attemptLock);
    s->attemptChanged.wait_for(lock, kFirstOpenWait, [&] { return s->attemptDone; });
    if (s->attemptDone && s->opened == 0) {
      if (error) *error = s->error;
      s->attempting = false;
      return nullptr;
    }
  }
  std::unique_ptr<SdlOutput> output(new SdlOutput(s));
  std::int64_t now = NowMs();
  if (!TakeAttempt(*s, now)) s->watch.Lose(now);
  output->watcher_ = std::thread(Watch, s);
  return output;
}

SdlOutput::~SdlOutput() {
  {
    std::lock_guard stop(shared_->stopLock);
    shared_->stopping = true;
  }
  shared_->stopChanged.notify_all();
  watcher_.join();
  {
    std::lock_guard feed(shared_->feedLock);
    shared_->feeding = nullptr;
  }
  {
    std::lock_guard count(closingLock);
    ++closing;
  }
  std::thread(CloseAll, shared_).detach();
  std::unique_lock lock(shared_->attemptLock);
  shared_->attemptChanged.wait_for(lock, kCloseWait, [&] { return shared_->closed; });
}

bool SdlOutputsClosed(int waitMs) {
  std::unique_lock count(closingLock);
  return closingChanged.wait_for(count, std::chrono::milliseconds(waitMs),
                                 [] { return closing == 0; });
}
