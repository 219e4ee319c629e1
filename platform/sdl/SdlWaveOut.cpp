// The wave output device on SDL: an SDL audio output at the session's rate
// and channels, fed from the shared block queue by SDL's audio thread (or
// by its watcher while a lost device is opened again).
#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlOutput.h"
#include "platform/system/media/SoundLevel.h"
#include "platform/system/media/WaveOut.h"
#include "platform/system/media/WaveOutDevice.h"

namespace {

// The name the mapper (SDL's default device) goes by, also as the MIXER.INI
// section of its settings.
const char* const kMapperName = "SDL Default Device";

// A click must be heard at once, so the device asks for its sound in short
// periods, about 12 ms at every rate: a press waits at most one period
// before its first bytes leave for the sound server. The mixer still runs
// blocks ahead in the queue, so a short period never starves the device.
Uint16 PeriodFrames(std::uint32_t samplesPerSec) {
  return static_cast<Uint16>(128 * (samplesPerSec / 11025));
}

struct SdlWaveOutDevice : TWaveOutDevice {
  using TWaveOutDevice::TWaveOutDevice;
  bool widen = false;                 // the output takes 16-bit samples
  std::vector<Uint8> narrow;          // the mixer's bytes before widening
  std::unique_ptr<SdlOutput> output;  // last, so that it stops first
};

// The device's bytes for this period; between blocks, or paused, it plays
// silence. Mute and volume come after, on what leaves for the speakers:
// the device has counted its bytes, so the mixer's positions and blocks
// never see them.
void PlayUnsigned8(SdlWaveOutDevice& device, Uint8* out, std::size_t bytes) {
  std::size_t played = device.Play(out, bytes);
  std::memset(out + played, 128, bytes - played);
}

void FeedDevice(void* user, Uint8* stream, int length) {
  auto& device = *static_cast<SdlWaveOutDevice*>(user);
  auto bytes = static_cast<std::size_t>(length);
  if (!device.widen) {
    PlayUnsigned8(device, stream, bytes);
    return ScaleUnsigned8(stream, bytes, SoundGain256());
  }
  std::size_t samples = bytes / 2;
  if (device.narrow.size() < samples) device.narrow.resize(samples);
  PlayUnsigned8(device, device.narrow.data(), samples);
  WidenScaledUnsigned8(device.narrow.data(), samples, SoundGain256(), stream);
}

// Device 0, which the mixer opens unless told otherwise, is the default
// output, as the first device is the preferred one on the system the game
// was written for; so is the mapper. Opened by no name, the sound server
// takes the stream along to whatever output the user picks.
bool IsDefaultOutput(std::uint32_t id) {
  return id == WAVE_MAPPER || id == 0;
}

// Answered from the outputs as SDL last listed them: loading a sound never
// waits for SDL's audio, which a restarting server may hold for seconds.
// A system where SDL lists no output at the start has no sound device.
int DeviceCount(const SdlOutputList& outputs) {
  return outputs.started ? static_cast<int>(outputs.names.size()) : 0;
}

// SDL's name of a device, or of the default output where SDL tells it.
std::string DeviceName(const SdlOutputList& outputs, std::uint32_t id) {
  if (IsDefaultOutput(id) && !outputs.defaultName.empty()) return outputs.defaultName;
  std::size_t index = IsDefaultOutput(id) ? 0 : id;
  return index < outputs.names.size() ? outputs.names[index] : "";
}

bool KnownDevice(const SdlOutputList& outputs, std::uint32_t id) {
  int count = DeviceCount(outputs);
  if (count == 0) return false;
  return id == WAVE_MAPPER || id < static_cast<std::uint32_t>(count);
}

std::uint32_t GetNumDevs() {
  return static_cast<std::uint32_t>(DeviceCount(KnownSdlOutputs()));
}

MMRESULT GetDevCaps(std::uint32_t id, WAVEOUTCAPSA* caps) {
  SdlOutputList outputs = KnownSdlOutputs();
  if (!KnownDevice(outputs, id)) return MMSYSERR_BADDEVICEID;
  std::string name = id == WAVE_MAPPER ? kMapperName : DeviceName(outputs, id);
  // SDL converts to whatever the hardware takes.
  DescribeConvertingDevice(caps, name.c_str());
  return MMSYSERR_NOERROR;
}

MMRESULT QueryFormat(std::uint32_t id, const PCMWAVEFORMAT& format) {
  return PlayableFormatResult(KnownDevice(KnownSdlOutputs(), id), format);
}

MMRESULT Open(HWAVEOUT* handle, std::uint32_t id, const PCMWAVEFORMAT& format, HWND window) {
  if (MMRESULT code = QueryFormat(id, format)) return code;
  auto* device = new SdlWaveOutDevice(window, format);
  device->widen = WidenForServer();
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format.nSamplesPerSec);
  want.format = device->widen ? AUDIO_S16SYS : AUDIO_U8;
  want.channels = static_cast<Uint8>(format.nChannels);
  // The device period, in sample frames: SDL asks FeedDevice for this many
  // at a time (128 bytes in mono at 11025 Hz, 12 ms at every rate; see
  // PeriodFrames). That is a quarter to a sixteenth of the mixer's default
  // block (2048 bytes at 11025 Hz, 4096 above), so blocks come back one by
  // one, the pump refills each while the rest of the queue plays, and the
  // played position moves in small steps.
  want.samples = PeriodFrames(format.nSamplesPerSec);
  want.callback = FeedDevice;
  want.userdata = device;
  device->narrow.resize(std::size_t{want.samples} * want.channels);
  device->output = SdlOutput::Open(IsDefaultOutput(id) ? "" : DeviceName(KnownSdlOutputs(), id),
                                   want, kShortServerBufferMs);
  *handle = device;
  return MMSYSERR_NOERROR;
}

MMRESULT Close(HWAVEOUT handle) {
  // The output's end waits for a running callback, so nothing touches the
  // device afterwards.
  delete static_cast<SdlWaveOutDevice*>(handle);
  return MMSYSERR_NOERROR;
}

}  // namespace

void UseSdlWaveOut() {
  StartSdlAudioInBackground();
  SetWaveOutOps({GetNumDevs, GetDevCaps, QueryFormat, Open, PrepareWaveOutHeader,
                 WriteWaveOutDevice, PauseWaveOutDevice, RestartWaveOutDevice, ResetWaveOutDevice,
                 WaveOutDevicePosition, Close});
}
