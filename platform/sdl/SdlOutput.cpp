#include "platform/sdl/SdlOutput.h"

#include <pthread.h>
#include <time.h>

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
#include "platform/system/media/OutputKeeper.h"

namespace {

using namespace std::chrono_literals;

// Closing at the end waits for SDL's audio thread, which a stuck server
// may hold; the program ends anyway after this long.
constexpr auto kCloseWait = 1s;
constexpr std::size_t kScratchFrames = 1024;

// The closes still running on their own threads, for SdlOutputsClosed.
std::mutex closingLock;
std::condition_variable closingChanged;
int closing = 0;

std::int64_t Ms(const timespec& t) {
  return std::int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return Ms(now);
}

// The monotonic clock stands still while the machine is suspended; the
// boot-time clock runs on. Neither is moved by a change of the wall clock.
OutputTime Now() {
  timespec boot{}, steady{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_MONOTONIC, &steady);
  return {Ms(steady), Ms(boot) - Ms(steady)};
}

std::uint32_t FrameBytes(const SDL_AudioSpec& spec) {
  return SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
}

// Every output of the process: SDL's audio restarts only once all are lost.
// Never destroyed, since a close may still run at the process's end.
OutputGroup& Outputs() {
  static auto* group = new OutputGroup;
  return *group;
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

struct SdlOutputShared final : OutputDevice, std::enable_shared_from_this<SdlOutputShared> {
  SdlOutputShared(const SDL_AudioSpec& wanted, int bufferMs)
      : want(wanted),
        serverBufferMs(bufferMs),
        silence(SDL_AUDIO_ISSIGNED(wanted.format) ? 0 : 0x80),
        scratch(FrameBytes(wanted) * kScratchFrames) {}

  void BeginOpen(const std::string& name, bool restart) override;
  Opening TakeOpen() override;
  bool ReportedStopped() override;
  bool Listed(const std::string& name) override;
  void Drop() override;
  void Consume(std::size_t bytes) override;

  const SDL_AudioSpec want;  // its callback and userdata are the owner's
  const int serverBufferMs;
  const Uint8 silence;
  std::vector<Uint8> scratch;  // what the watcher plays into while lost
  // The watcher's; the device calls its Fed while it may feed.
  std::unique_ptr<OutputKeeper> keeper;

  // One feeder at a time: SDL's audio thread, or the watcher while lost.
  AudioMutex feedLock;
  SdlOutputLink* feeding = nullptr;  // whose device may feed; guarded by feedLock

  // The watcher's own: the device that plays, and a lost one still to close.
  SDL_AudioDeviceID device = 0;
  SdlOutputLink* link = nullptr;
  SDL_AudioDeviceID stale = 0;
  SdlOutputLink* staleLink = nullptr;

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
  bool closed = false;

  std::mutex stopLock;
  std::condition_variable stopChanged;
  bool stopping = false;
  bool woken = false;
};

namespace {

// The outputs whose watchers run, for WakeSdlOutputs.
std::mutex watchersLock;
std::vector<SdlOutputShared*> watchers;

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
  s.keeper->Fed(NowMs());
  s.want.callback(s.want.userdata, stream, length);
}

// Under SDL's audio lock: whether `id` is still the device `link` opened.
bool StillOpen(SDL_AudioDeviceID id, const SdlOutputLink* link) {
  return id != 0 && link->restarts == SdlAudioRestartsLocked();
}

// Opens the output under SDL's audio lock. A restart of SDL's audio that
// another output made since this one's last try serves this one too.
SDL_AudioDeviceID OpenLocked(SdlOutputShared& s, const std::string& name, SdlOutputLink* link,
                             bool restart) {
  if (restart && SdlAudioRestartsLocked() == s.restartsSeen)
    RestartSdlAudioLocked();
  else if (!EnsureSdlAudioLocked())
    return 0;
  s.restartsSeen = SdlAudioRestartsLocked();
  link->restarts = s.restartsSeen;
  SDL_AudioSpec want = s.want;
  want.callback = CallBack;
  want.userdata = link;
  AskServerToBufferLocked(s.serverBufferMs);
  SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, nullptr, 0);
  if (id != 0) SDL_PauseAudioDevice(id, 0);
  return id;
}

// Closes a lost device and opens the output anew, on a thread of its own.
void Attempt(const std::shared_ptr<SdlOutputShared>& s, const std::string& name,
             SDL_AudioDeviceID stale, SdlOutputLink* staleLink, bool restart) {
  // A driver's own threads (PipeWire's data loop) take the name of the
  // thread that opened the device: they are the device's, not the caller's.
  pthread_setname_np(pthread_self(), "sound device");
  auto* link = new SdlOutputLink{s, 0};
  SDL_AudioDeviceID id = 0;
  {
    std::lock_guard audio(SdlAudioCalls());
    if (staleLink && StillOpen(stale, staleLink)) SDL_CloseAudioDevice(stale);
    delete staleLink;
    unsigned restarts = SdlAudioRestartsLocked();
    id = OpenLocked(*s, name, link, restart);
    ListSdlOutputsLocked(restarts != SdlAudioRestartsLocked());
  }
  if (id == 0) {
    delete link;
    link = nullptr;
  }
  std::lock_guard lock(s->attemptLock);
  s->attemptDone = true;
  s->opened = id;
  s->openedLink = link;
  s->attemptChanged.notify_all();
  // SDL keeps its error text per thread, freed only for threads of its own.
  SDL_TLSCleanup();
}

}  // namespace

void SdlOutputShared::BeginOpen(const std::string& name, bool restart) {
  {
    std::lock_guard lock(attemptLock);
    attempting = true;
    attemptDone = false;
  }
  std::thread(Attempt, shared_from_this(), name, std::exchange(stale, 0),
              std::exchange(staleLink, nullptr), restart)
      .detach();
}

// Takes the result of a finished open: its device plays from now on.
OutputDevice::Opening SdlOutputShared::TakeOpen() {
  std::lock_guard lock(attemptLock);
  if (!attempting) return Opening::kNone;
  if (!attemptDone) return Opening::kInFlight;
  attempting = false;
  if (opened == 0) return Opening::kFailed;
  device = std::exchange(opened, 0);
  link = std::exchange(openedLink, nullptr);
  std::lock_guard feed(feedLock);
  feeding = link;
  return Opening::kOpened;
}

// A device its driver gave up on, or that a restart of SDL's audio closed;
// never waits for another output's open.
bool SdlOutputShared::ReportedStopped() {
  std::unique_lock audio(SdlAudioCalls(), std::try_to_lock);
  if (!audio || link == nullptr) return false;
  return !StillOpen(device, link) || SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
}

// Where the lock is busy the output is taken to be there: an open that
// fails gives way to the default output all the same.
bool SdlOutputShared::Listed(const std::string& name) {
  std::unique_lock audio(SdlAudioCalls(), std::try_to_lock);
  if (!audio) return true;
  int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    const char* listed = SDL_GetAudioDeviceName(i, 0);
    if (listed && name == listed) return true;
  }
  return false;
}

void SdlOutputShared::Drop() {
  {
    std::lock_guard feed(feedLock);
    feeding = nullptr;
  }
  stale = std::exchange(device, 0);
  staleLink = std::exchange(link, nullptr);
}

// Plays what the lost device would have played by now, into the void.
void SdlOutputShared::Consume(std::size_t bytes) {
  std::lock_guard feed(feedLock);
  while (bytes > 0) {
    std::size_t chunk = std::min(bytes, scratch.size());
    want.callback(want.userdata, scratch.data(), static_cast<int>(chunk));
    bytes -= chunk;
  }
}

namespace {

void Watch(const std::shared_ptr<SdlOutputShared>& s) {
  // Named, so that a look at the process tells the watchers apart.
  pthread_setname_np(pthread_self(), "sound watch");
  std::unique_lock stop(s->stopLock);
  while (!s->stopping) {
    stop.unlock();
    RelistSdlOutputsIfChanged();
    auto next = std::chrono::milliseconds(s->keeper->Tick(Now()));
    stop.lock();
    s->stopChanged.wait_for(stop, next, [&] { return s->stopping || s->woken; });
    s->woken = false;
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
                                           int serverBufferMs) {
  auto s = std::make_shared<SdlOutputShared>(want, serverBufferMs);
  std::uint32_t frameBytes = FrameBytes(want);
  s->keeper = std::make_unique<OutputKeeper>(
      *s, Outputs(), name, frameBytes * static_cast<std::uint32_t>(want.freq), frameBytes, Now());
  std::unique_ptr<SdlOutput> output(new SdlOutput(s));
  {
    std::lock_guard lock(watchersLock);
    watchers.push_back(s.get());
  }
  output->watcher_ = std::thread(Watch, s);
  return output;
}

SdlOutput::~SdlOutput() {
  {
    std::lock_guard lock(watchersLock);
    std::erase(watchers, shared_.get());
  }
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
  shared_->keeper.reset();
  {
    std::lock_guard count(closingLock);
    ++closing;
  }
  std::thread(CloseAll, shared_).detach();
  std::unique_lock lock(shared_->attemptLock);
  shared_->attemptChanged.wait_for(lock, kCloseWait, [&] { return shared_->closed; });
}

void WakeSdlOutputs() {
  std::lock_guard lock(watchersLock);
  for (SdlOutputShared* s : watchers) {
    {
      std::lock_guard stop(s->stopLock);
      s->woken = true;
    }
    s->stopChanged.notify_all();
  }
}

bool SdlOutputsClosed(int waitMs) {
  std::unique_lock count(closingLock);
  return closingChanged.wait_for(count, std::chrono::milliseconds(waitMs),
                                 [] { return closing == 0; });
}
