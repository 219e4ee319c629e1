// The wave output device on Web Audio: an output at the session's exact
// rate and channels (8-bit samples become floats only on the audio thread)
// whose player holds every byte the shared block queue has, as soon as it
// is written, so that a page too busy to run for a while is no hole in the
// sound while the mixer has blocks queued. The player says what it has
// played; what counts as played (the position, the done notices, in order)
// is that and the short stretch after it that the player keeps through a
// reset, as a desktop device counts the period its sound server has taken.
// The mixer's remix after a new play starts from the position: from the
// end of that stretch, which the player still plays, so that nothing is
// skipped or heard twice, and a new sound is heard after that stretch.
#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/system/media/WaveOut.h"
#include "platform/system/media/WaveOutDevice.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebJs.h"

namespace {

const char* const kDeviceName = "Web Audio";

// The stretch the player keeps through a reset: long enough for the
// remix's bytes to reach the audio thread, about 20 ms and at least two of
// its render quanta.
std::size_t KeptBytes(const PCMWAVEFORMAT& format) {
  return std::max<std::size_t>(256, format.nSamplesPerSec / 50) * format.nChannels;
}

struct WebWaveOutDevice : TWaveOutDevice {
  WebWaveOutDevice(HWND window, const PCMWAVEFORMAT& format)
      : TWaveOutDevice(window, format), kept(KeptBytes(format)) {}
  const std::size_t kept;
  // Since the last reset: bytes handed to the player, played by it, and
  // counted as played.
  std::size_t taken = 0, heard = 0, counted = 0;

  void Count() {
    const std::size_t played = std::min(heard + kept, taken);
    if (played <= counted) return;
    Heard(played - counted);
    counted = played;
  }
};

WebWaveOutDevice& Web(HWAVEOUT device) {
  return *static_cast<WebWaveOutDevice*>(device);
}

bool KnownDevice(std::uint32_t id) {
  return id == WAVE_MAPPER || id == 0;
}

std::uint32_t GetNumDevs() {
  return 1;
}

MMRESULT GetDevCaps(std::uint32_t id, WAVEOUTCAPSA* caps) {
  if (!KnownDevice(id)) return MMSYSERR_BADDEVICEID;
  // Web Audio plays any rate and channel count the device is opened at.
  DescribeConvertingDevice(caps, kDeviceName);
  return MMSYSERR_NOERROR;
}

MMRESULT QueryFormat(std::uint32_t id, const PCMWAVEFORMAT& format) {
  return PlayableFormatResult(KnownDevice(id), format);
}

// Hands the player whatever the queue has that it does not hold yet.
void Feed(HWAVEOUT handle) {
  WebWaveOutDevice& device = Web(handle);
  static std::uint8_t bytes[4096];
  while (const std::size_t taken = device.Take(bytes, sizeof bytes)) {
    mofron_audio_push(handle, bytes, static_cast<int>(taken));
    device.taken += taken;
  }
  device.Count();
}

MMRESULT Open(HWAVEOUT* handle, std::uint32_t id, const PCMWAVEFORMAT& format, HWND window) {
  if (MMRESULT code = QueryFormat(id, format)) return code;
  auto* device = new WebWaveOutDevice(window, format);
  if (!mofron_audio_open(device, static_cast<int>(format.nSamplesPerSec), format.nChannels)) {
    delete device;
    return MMSYSERR_ALLOCATED;
  }
  *handle = device;
  return MMSYSERR_NOERROR;
}

MMRESULT Write(HWAVEOUT device, WAVEHDR* header) {
  const MMRESULT result = WriteWaveOutDevice(device, header);
  Feed(device);
  return result;
}

MMRESULT Pause(HWAVEOUT device) {
  mofron_audio_pause(device, 1);
  return PauseWaveOutDevice(device);
}

MMRESULT Restart(HWAVEOUT device) {
  const MMRESULT result = RestartWaveOutDevice(device);
  mofron_audio_pause(device, 0);
  Feed(device);
  return result;
}

MMRESULT Reset(HWAVEOUT handle) {
  WebWaveOutDevice& device = Web(handle);
  mofron_audio_reset(handle, static_cast<int>(device.counted));
  device.taken = device.heard = device.counted = 0;
  return ResetWaveOutDevice(handle);
}

MMRESULT Close(HWAVEOUT handle) {
  mofron_audio_close(handle);
  delete &Web(handle);
  return MMSYSERR_NOERROR;
}

}  // namespace

// The player has played `bytes` since the device's last reset.
extern "C" EMSCRIPTEN_KEEPALIVE void MofronAudioHeard(HWAVEOUT handle, int bytes) {
  WebWaveOutDevice& device = Web(handle);
  device.heard = std::max(device.heard, static_cast<std::size_t>(bytes));
  device.Count();
}

void UseWebWaveOut() {
  SetWaveOutOps({GetNumDevs, GetDevCaps, QueryFormat, Open, PrepareWaveOutHeader, Write, Pause,
                 Restart, Reset, WaveOutDevicePosition, Close});
}
