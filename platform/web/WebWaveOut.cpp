// The wave output device on Web Audio: an output at the session's exact
// rate and channels (8-bit samples become floats only on their way out)
// that takes its bytes from the shared block queue, period by period.
#include <emscripten/emscripten.h>

#include <cstring>

#include "platform/system/media/SoundLevel.h"
#include "platform/system/media/WaveOut.h"
#include "platform/system/media/WaveOutDevice.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebJs.h"

namespace {

const char* const kDeviceName = "Web Audio";

// About 12 ms at every rate, as on the desktop; the browser rounds it up
// to a period it allows.
int PeriodFrames(std::uint32_t samplesPerSec) {
  return static_cast<int>(128 * (samplesPerSec / 11025));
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

MMRESULT Open(HWAVEOUT* handle, std::uint32_t id, const PCMWAVEFORMAT& format, HWND window) {
  if (MMRESULT code = QueryFormat(id, format)) return code;
  auto* device = new TWaveOutDevice(window, format);
  if (!mofron_audio_open(device, static_cast<int>(format.nSamplesPerSec), format.nChannels,
                         PeriodFrames(format.nSamplesPerSec))) {
    delete device;
    return MMSYSERR_ALLOCATED;
  }
  *handle = device;
  return MMSYSERR_NOERROR;
}

MMRESULT Close(HWAVEOUT handle) {
  mofron_audio_close(handle);
  delete handle;
  return MMSYSERR_NOERROR;
}

}  // namespace

// One period of the output's bytes: the queued blocks, silence between
// them or while paused, scaled to the player's level after the device has
// counted them (positions and blocks never see mute or volume).
extern "C" EMSCRIPTEN_KEEPALIVE void MofronAudioPull(TWaveOutDevice* device, std::uint8_t* out,
                                                     int bytes) {
  const auto wanted = static_cast<std::size_t>(bytes);
  const std::size_t played = device->Play(out, wanted);
  std::memset(out + played, 128, wanted - played);
  ScaleUnsigned8(out, wanted, SoundGain256());
}

void UseWebWaveOut() {
  SetWaveOutOps({GetNumDevs, GetDevCaps, QueryFormat, Open, PrepareWaveOutHeader,
                 WriteWaveOutDevice, PauseWaveOutDevice, RestartWaveOutDevice, ResetWaveOutDevice,
                 WaveOutDevicePosition, Close});
}
