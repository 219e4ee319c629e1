// The wave output device on waveOut: the shared block queue
// (TWaveOutDevice) is played by the native device's thread, which pulls
// each period's bytes as a sound card would; a finished block gets its done
// flag and MM_WOM_DONE is posted to the mixer's window, in order.
#include <cstring>
#include <string>

#include "platform/system/media/SoundLevel.h"
#include "platform/system/media/WaveOut.h"
#include "platform/system/media/WaveOutDevice.h"
#include "platform/win32/Native.h"
#include "platform/win32/Win32Backend.h"

namespace {

struct Win32WaveOutDevice : TWaveOutDevice {
  using TWaveOutDevice::TWaveOutDevice;
  NativeWaveOut* native = nullptr;
};

void FeedDevice(void* user, std::uint8_t* out, std::size_t bytes) {
  auto* device = static_cast<Win32WaveOutDevice*>(user);
  const std::size_t played = device->Play(out, bytes);
  // Between blocks, or paused, the device plays silence.
  std::memset(out + played, 128, bytes - played);
  // Mute and volume touch only what leaves for the speakers.
  ScaleUnsigned8(out, bytes, SoundGain256());
}

bool KnownDevice(std::uint32_t id) {
  const std::uint32_t count = NativeWaveDeviceCount();
  if (count == 0) return false;
  return id == WAVE_MAPPER || id < count;
}

std::uint32_t GetNumDevs() {
  return NativeWaveDeviceCount();
}

MMRESULT GetDevCaps(std::uint32_t id, WAVEOUTCAPSA* caps) {
  std::string name;
  if (!KnownDevice(id) || !NativeWaveDeviceName(id, name)) return MMSYSERR_BADDEVICEID;
  // The mapper converts to whatever the hardware takes.
  DescribeConvertingDevice(caps, name.c_str());
  return MMSYSERR_NOERROR;
}

MMRESULT QueryFormat(std::uint32_t id, const PCMWAVEFORMAT& format) {
  return PlayableFormatResult(KnownDevice(id), format);
}

MMRESULT Open(HWAVEOUT* handle, std::uint32_t id, const PCMWAVEFORMAT& format, HWND window) {
  if (MMRESULT code = QueryFormat(id, format)) return code;
  auto* device = new Win32WaveOutDevice(window, format);
  device->native =
      OpenNativeWaveOut(id, format.nSamplesPerSec, format.nChannels, FeedDevice, device);
  if (device->native == nullptr) {
    delete device;
    return MMSYSERR_ALLOCATED;
  }
  *handle = device;
  return MMSYSERR_NOERROR;
}

MMRESULT Close(HWAVEOUT handle) {
  auto* device = static_cast<Win32WaveOutDevice*>(handle);
  // Stops the device's thread first, so nothing touches the queue afterwards.
  CloseNativeWaveOut(device->native);
  delete device;
  return MMSYSERR_NOERROR;
}

}  // namespace

void UseWin32WaveOut() {
  SetWaveOutOps({GetNumDevs, GetDevCaps, QueryFormat, Open, PrepareWaveOutHeader,
                 WriteWaveOutDevice, PauseWaveOutDevice, RestartWaveOutDevice, ResetWaveOutDevice,
                 WaveOutDevicePosition, Close});
}
