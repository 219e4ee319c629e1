// The wave device through waveOut and the wave mapper, run like a sound
// card: a ring of short periods, each refilled from the program's queue on
// a thread of the device's own as soon as waveOut hands it back (an event,
// since waveOut's callbacks may not call waveOut). Between the program's
// blocks the periods carry silence.
#include <windows.h>
// After <windows.h>, which it needs.
#include <mmsystem.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/Native.h"
#include "platform/win32/WideText.h"

namespace {

// Short periods, so that a click is heard soon (about 23 ms each at every
// rate), and enough of them that a busy machine does not run dry.
constexpr int kPeriods = 4;
constexpr std::uint32_t kPeriodFramesAt11025 = 256;

}  // namespace

struct NativeWaveOut {
  HWAVEOUT device = nullptr;
  HANDLE ready = nullptr;
  NativeWaveFill fill = nullptr;
  void* user = nullptr;
  std::vector<std::vector<std::uint8_t>> buffers;
  std::vector<WAVEHDR> headers;
  std::atomic<bool> stopping{false};
  std::thread feeder;
};

namespace {

void Refill(NativeWaveOut& out, int index) {
  WAVEHDR& header = out.headers[index];
  out.fill(out.user, out.buffers[index].data(), out.buffers[index].size());
  header.dwFlags &= ~WHDR_DONE;
  waveOutWrite(out.device, &header, sizeof header);
}

void Feed(NativeWaveOut* out) {
  while (!out->stopping) {
    WaitForSingleObject(out->ready, 50);
    if (out->stopping) break;
    for (int i = 0; i < kPeriods; ++i)
      if (out->headers[i].dwFlags & WHDR_DONE) Refill(*out, i);
  }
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
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = samplesPerSec;
  format.wBitsPerSample = 8;
  format.nBlockAlign = channels;
  format.nAvgBytesPerSec = samplesPerSec * channels;
  if (out->ready == nullptr ||
      waveOutOpen(&out->device, id, &format, reinterpret_cast<DWORD_PTR>(out->ready), 0,
                  CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    if (out->ready) CloseHandle(out->ready);
    delete out;
    return nullptr;
  }
  const std::size_t bytes = kPeriodFramesAt11025 * (samplesPerSec / 11025) * channels;
  out->buffers.assign(kPeriods, std::vector<std::uint8_t>(bytes, 128));
  out->headers.assign(kPeriods, WAVEHDR{});
  for (int i = 0; i < kPeriods; ++i) {
    WAVEHDR& header = out->headers[i];
    header.lpData = reinterpret_cast<LPSTR>(out->buffers[i].data());
    header.dwBufferLength = static_cast<DWORD>(bytes);
    waveOutPrepareHeader(out->device, &header, sizeof header);
  }
  for (int i = 0; i < kPeriods; ++i) Refill(*out, i);
  out->feeder = std::thread(Feed, out);
  return out;
}

void CloseNativeWaveOut(NativeWaveOut* out) {
  if (out == nullptr) return;
  out->stopping = true;
  SetEvent(out->ready);
  out->feeder.join();
  waveOutReset(out->device);
  for (WAVEHDR& header : out->headers) waveOutUnprepareHeader(out->device, &header, sizeof header);
  waveOutClose(out->device);
  CloseHandle(out->ready);
  delete out;
}
