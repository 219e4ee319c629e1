// The wave device through waveOut, run like a sound card: a ring of short
// periods, each refilled from the program's queue on a thread of the
// device's own as soon as waveOut hands it back (an event, since waveOut's
// callbacks may not call waveOut). Between the program's blocks the periods
// carry silence.
//
// A device can fail while playing (a USB headset pulled out): a write is
// refused, or the periods stop coming back. The output is then opened
// again on the wave mapper, which follows the player's current device;
// until that succeeds the thread goes on taking the program's bytes at the
// device's pace and drops them, so that the queue keeps draining and its
// blocks keep coming back done, in order.
#include <windows.h>
// After <windows.h>, which it needs.
#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/win32/Native.h"
#include "platform/win32/WideText.h"

namespace {

// A new sound goes into the next period that comes back, behind the other
// periods still queued: its delay is about the whole ring, to which the
// system's own mixing adds its buffer (about 30 ms under Wine). Four
// periods of about 12 ms each at every rate keep that near 35 ms, and
// still hold three periods ahead while the thread waits for the processor
// on a busy machine.
constexpr int kPeriods = 4;
constexpr std::uint32_t kPeriodFramesAt11025 = 128;
// No period back for this long: the device has stopped playing (a loaded
// machine can hold the whole sound path for a second or two).
constexpr DWORD kStalledDeviceMs = 3000;
// How often a lost device is looked for again.
constexpr DWORD kReopenEveryMs = 500;

}  // namespace

struct NativeWaveOut {
  HWAVEOUT device = nullptr;
  HANDLE ready = nullptr;
  WAVEFORMATEX format{};
  NativeWaveFill fill = nullptr;
  void* user = nullptr;
  std::vector<std::vector<std::uint8_t>> buffers;
  std::vector<WAVEHDR> headers;
  DWORD lastReturnMs = 0;  // when a period last came back
  std::atomic<bool> stopping{false};
  std::thread feeder;
};

namespace {

void Report(const char* what, MMRESULT code) {
  wchar_t text[MAXERRORLENGTH] = L"";
  waveOutGetErrorTextW(code, text, MAXERRORLENGTH);
  std::fprintf(stderr, "Sound output: %s (%s); opening it again on the wave mapper.\n", what,
               Utf8FromWide(text).c_str());
  std::fflush(stderr);
}

DWORD PeriodMs(const NativeWaveOut& out) {
  return static_cast<DWORD>(out.buffers[0].size() * 1000 / out.format.nAvgBytesPerSec);
}

MMRESULT Refill(NativeWaveOut& out, int index) {
  WAVEHDR& header = out.headers[index];
  out.fill(out.user, out.buffers[index].data(), out.buffers[index].size());
  header.dwFlags &= ~WHDR_DONE;
  return waveOutWrite(out.device, &header, sizeof header);
}

void CloseDevice(NativeWaveOut& out) {
  if (out.device == nullptr) return;
  waveOutReset(out.device);
  for (WAVEHDR& header : out.headers) {
    waveOutUnprepareHeader(out.device, &header, sizeof header);
    header.dwFlags = 0;
  }
  waveOutClose(out.device);
  out.device = nullptr;
}

// Opens the device and starts every period playing; on failure nothing is
// left open. The first periods hold what the program has queued by then.
MMRESULT OpenDevice(NativeWaveOut& out, UINT id) {
  MMRESULT code = waveOutOpen(&out.device, id, &out.format, reinterpret_cast<DWORD_PTR>(out.ready),
                              0, CALLBACK_EVENT);
  if (code != MMSYSERR_NOERROR) {
    out.device = nullptr;
    return code;
  }
  for (WAVEHDR& header : out.headers) {
    code = waveOutPrepareHeader(out.device, &header, sizeof header);
    if (code != MMSYSERR_NOERROR) break;
  }
  for (int i = 0; i < kPeriods && code == MMSYSERR_NOERROR; ++i) code = Refill(out, i);
  if (code != MMSYSERR_NOERROR) CloseDevice(out);
  out.lastReturnMs = GetTickCount();
  return code;
}

// The multimedia class scheduler runs the thread ahead of ordinary work, as
// a sound card's feeder must be on a busy machine. Its DLL is loaded by
// name from Windows' own folder, since not every Windows (nor every
// toolchain) has it. The thread's priority is raised first: the scheduler,
// where it works, then sets its own, and where it is missing, or only
// stands in (Wine), the raised priority is what remains.
struct SchedulerClass {
  HMODULE avrt = nullptr;
  HANDLE task = nullptr;
};

SchedulerClass JoinSchedulerClass() {
  using SetCharacteristics = HANDLE(WINAPI*)(LPCWSTR, LPDWORD);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  SchedulerClass joined;
  joined.avrt = LoadLibraryExW(L"avrt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (joined.avrt != nullptr) {
    auto set = reinterpret_cast<SetCharacteristics>(
        reinterpret_cast<void*>(GetProcAddress(joined.avrt, "AvSetMmThreadCharacteristicsW")));
    DWORD index = 0;
    if (set != nullptr) joined.task = set(L"Pro Audio", &index);
    if (set != nullptr && joined.task == nullptr) joined.task = set(L"Games", &index);
  }
  return joined;
}

void LeaveSchedulerClass(SchedulerClass& joined) {
  using Revert = BOOL(WINAPI*)(HANDLE);
  if (joined.task != nullptr) {
    auto revert = reinterpret_cast<Revert>(
        reinterpret_cast<void*>(GetProcAddress(joined.avrt, "AvRevertMmThreadCharacteristics")));
    if (revert != nullptr) revert(joined.task);
  }
  if (joined.avrt != nullptr) FreeLibrary(joined.avrt);
}

// Refills every period that came back; false when the device failed.
bool FeedDevice(NativeWaveOut& out) {
  WaitForSingleObject(out.ready, 50);
  if (out.stopping) return true;
  const DWORD now = GetTickCount();
  for (int i = 0; i < kPeriods; ++i) {
    if (!(out.headers[i].dwFlags & WHDR_DONE)) continue;
    out.lastReturnMs = now;
    if (MMRESULT code = Refill(out, i)) {
      Report("the device refused a write", code);
      return false;
    }
  }
  if (now - out.lastReturnMs < kStalledDeviceMs) return true;
  std::fprintf(stderr,
               "Sound output: the device stopped playing; opening it again on the wave "
               "mapper.\n");
  std::fflush(stderr);
  return false;
}

// Without a device: the program's bytes at the device's pace, dropped, and
// the mapper tried again now and then.
void FeedNowhere(NativeWaveOut& out, DWORD& nextTry) {
  Sleep(PeriodMs(out));
  out.fill(out.user, out.buffers[0].data(), out.buffers[0].size());
  const DWORD now = GetTickCount();
  if (static_cast<LONG>(now - nextTry) < 0) return;
  nextTry = now + kReopenEveryMs;
  if (OpenDevice(out, WAVE_MAPPER) == MMSYSERR_NOERROR) {
    std::fprintf(stderr, "Sound output: playing again on the wave mapper.\n");
    std::fflush(stderr);
  }
}

void Feed(NativeWaveOut* out) {
  SchedulerClass joined = JoinSchedulerClass();
  DWORD nextTry = GetTickCount();
  while (!out->stopping) {
    if (out->device == nullptr) {
      FeedNowhere(*out, nextTry);
    } else if (!FeedDevice(*out)) {
      CloseDevice(*out);
      nextTry = GetTickCount();
    }
  }
  LeaveSchedulerClass(joined);
}

}  // namespace

std::uint32_t NativeWaveDeviceCount() {
  return waveOutGetNumDevs();
}

bool NativeWaveDeviceName(std::uint32_t id, std::string& name) {
  WAVEOUTCAPSW caps{};
  if (waveOutGetDevCapsW(id, &caps, sizeof caps) != MMSYSERR_NOERROR) return false;
  name = Utf8FromWide(caps.szPname);
  return true;
}

NativeWaveOut* OpenNativeWaveOut(std::uint32_t id, std::uint32_t samplesPerSec,
                                 std::uint16_t channels, NativeWaveFill fill, void* user) {
  auto* out = new NativeWaveOut;
  out->fill = fill;
  out->user = user;
  out->ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  WAVEFORMATEX& format = out->format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = samplesPerSec;
  format.wBitsPerSample = 8;
  format.nBlockAlign = channels;
  format.nAvgBytesPerSec = samplesPerSec * channels;
  const std::size_t bytes = kPeriodFramesAt11025 * (samplesPerSec / 11025) * channels;
  out->buffers.assign(kPeriods, std::vector<std::uint8_t>(bytes, 128));
  out->headers.assign(kPeriods, WAVEHDR{});
  for (int i = 0; i < kPeriods; ++i) {
    out->headers[i].lpData = reinterpret_cast<LPSTR>(out->buffers[i].data());
    out->headers[i].dwBufferLength = static_cast<DWORD>(bytes);
  }
  if (out->ready == nullptr || OpenDevice(*out, id) != MMSYSERR_NOERROR) {
    if (out->ready) CloseHandle(out->ready);
    delete out;
    return nullptr;
  }
  out->feeder = std::thread(Feed, out);
  return out;
}

void CloseNativeWaveOut(NativeWaveOut* out) {
  if (out == nullptr) return;
  out->stopping = true;
  SetEvent(out->ready);
  out->feeder.join();
  CloseDevice(*out);
  CloseHandle(out->ready);
  delete out;
}
