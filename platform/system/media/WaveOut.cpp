/*
 * Forwards the wave output calls to the back end's operation table after checking their handles
 * and arguments. The table starts with entries that report no driver, until SetWaveOutOps replaces
 * it. waveOutOpen records each handle the back end returns in a mutex-guarded set and waveOutClose
 * removes it, so every call that takes a handle first checks the set. Preparing and unpreparing a
 * header raise and clear WHDR_PREPARED, which the shared device's Write requires. Format and
 * capability helpers for back ends, the silent sound player and the counted beep sit alongside.
 */
#include "platform/system/media/WaveOut.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/system/media/WaveOutDevice.h"

namespace {

std::uint32_t NoDevices() {
  return 0;
}
MMRESULT NoDriverCaps(std::uint32_t, WAVEOUTCAPSA*) {
  return MMSYSERR_NODRIVER;
}
MMRESULT NoDriverQuery(std::uint32_t, const PCMWAVEFORMAT&) {
  return MMSYSERR_NODRIVER;
}
MMRESULT NoDriverOpen(HWAVEOUT*, std::uint32_t, const PCMWAVEFORMAT&, HWND) {
  return MMSYSERR_NODRIVER;
}
MMRESULT NoDriver(HWAVEOUT) {
  return MMSYSERR_NODRIVER;
}
MMRESULT NoDriverHeader(HWAVEOUT, WAVEHDR*) {
  return MMSYSERR_NODRIVER;
}
MMRESULT NoDriverPosition(HWAVEOUT, std::uint32_t*) {
  return MMSYSERR_NODRIVER;
}

// Until a back end is chosen there is no device at all.
WaveOutOps ops{NoDevices,      NoDriverCaps,     NoDriverQuery, NoDriverOpen,
               NoDriverHeader, NoDriverHeader,   NoDriver,      NoDriver,
               NoDriver,       NoDriverPosition, NoDriver};

// Handles that are open now, so that a stale or made-up handle is refused
// instead of followed.
std::mutex devicesMutex;
std::set<HWAVEOUT> openDevices;
// Counts MessageBeep calls for MessageBeepCount.
std::atomic<int> beeps{0};

bool IsOpen(HWAVEOUT device) {
  std::lock_guard lock(devicesMutex);
  return openDevices.count(device) != 0;
}

// A size below sizeof(WAVEHDR) means the caller's record may lack fields that are read later, and
// a null lpData would leave Write nothing to copy.
bool HeaderUsable(const WAVEHDR* header, std::uint32_t size) {
  return header != nullptr && size >= sizeof(WAVEHDR) && header->lpData != nullptr;
}

}  // namespace

// Copies the whole table, so the caller's WaveOutOps need not outlive the call.
void SetWaveOutOps(const WaveOutOps& newOps) {
  ops = newOps;
}

bool IsPlayableFormat(const PCMWAVEFORMAT& f) {
  bool rate = f.nSamplesPerSec == 11025 || f.nSamplesPerSec == 22050 || f.nSamplesPerSec == 44100;
  // One byte per sample, so nBlockAlign must equal the channel count: 22050 Hz stereo needs
  // nBlockAlign 2 and nAvgBytesPerSec 44100.
  return f.wFormatTag == WAVE_FORMAT_PCM && f.wBitsPerSample == 8 &&
         (f.nChannels == 1 || f.nChannels == 2) && rate && f.nBlockAlign == f.nChannels &&
         f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

MMRESULT PlayableFormatResult(bool deviceKnown, const PCMWAVEFORMAT& format) {
  if (!deviceKnown) return MMSYSERR_BADDEVICEID;
  return IsPlayableFormat(format) ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
}

void DescribeConvertingDevice(WAVEOUTCAPSA* caps, const char* name) {
  // Copies at most 31 bytes and never writes the last one; waveOutGetDevCapsA zeroes the record
  // first, so through that path the name stays terminated.
  std::strncpy(caps->szPname, name, sizeof caps->szPname - 1);
  caps->wChannels = 2;
  caps->dwSupport = 0;
  // All six 8-bit bits, mono and stereo at each of the three rates, the same set that
  // IsPlayableFormat accepts.
  caps->dwFormats = WAVE_FORMAT_1M08 | WAVE_FORMAT_1S08 | WAVE_FORMAT_2M08 | WAVE_FORMAT_2S08 |
                    WAVE_FORMAT_4M08 | WAVE_FORMAT_4S08;
}

std::uint32_t waveOutGetNumDevs() {
  return ops.GetNumDevs();
}

MMRESULT waveOutGetDevCapsA(std::uint32_t deviceId, WAVEOUTCAPSA* caps, std::uint32_t size) {
  // The record is zeroed first, so a back end fills only the fields it knows.
  if (caps == nullptr || size < sizeof(WAVEOUTCAPSA)) return MMSYSERR_INVALPARAM;
  *caps = {};
  return ops.GetDevCaps(deviceId, caps);
}

MMRESULT waveOutOpen(HWAVEOUT* device, std::uint32_t deviceId, const PCMWAVEFORMAT* format,
                     std::uintptr_t callback, std::uintptr_t, std::uint32_t flags) {
  if (format == nullptr) return MMSYSERR_INVALPARAM;
  // A query returns before the device pointer is checked, so device may be null here.
  if (flags & WAVE_FORMAT_QUERY) return ops.QueryFormat(deviceId, *format);
  if (device == nullptr) return MMSYSERR_INVALPARAM;
  // Only CALLBACK_WINDOW makes callback a window; any other callback kind opens the device with a
  // null window.
  HWND window = (flags & CALLBACK_WINDOW) ? reinterpret_cast<HWND>(callback) : nullptr;
  HWAVEOUT opened = nullptr;
  MMRESULT result = ops.Open(&opened, deviceId, *format, window);
  if (result != MMSYSERR_NOERROR) return result;
  // The handle is registered only after the back end opened it, so a failed open leaves nothing
  // for IsOpen to find.
  std::lock_guard lock(devicesMutex);
  openDevices.insert(opened);
  *device = opened;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
  if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
  if (!HeaderUsable(header, size)) return MMSYSERR_INVALPARAM;
  MMRESULT result = ops.Prepare(device, header);
  // WHDR_PREPARED is raised only if the back end accepted the header.
  if (result == MMSYSERR_NOERROR) SetWaveHeaderFlags(*header, WHDR_PREPARED, 0);
  return result;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
  if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
  if (!HeaderUsable(header, size)) return MMSYSERR_INVALPARAM;
  // WHDR_INQUEUE stays set from Write until the device finishes the block, so a queued header
  // cannot be unprepared.
  if (WaveHeaderFlags(*header) & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  SetWaveHeaderFlags(*header, 0, WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
  if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
  if (!HeaderUsable(header, size)) return MMSYSERR_INVALPARAM;
  // The prepared and still-queued checks are left to the back end's Write.
  return ops.Write(device, header);
}

MMRESULT waveOutPause(HWAVEOUT device) {
  return IsOpen(device) ? ops.Pause(device) : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutRestart(HWAVEOUT device) {
  return IsOpen(device) ? ops.Restart(device) : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutReset(HWAVEOUT device) {
  return IsOpen(device) ? ops.Reset(device) : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* time, std::uint32_t size) {
  if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
  if (time == nullptr || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  // Bytes are the one time format we keep; like the platform, a device
  // answers other requests in a format it has, and says so in wType.
  std::uint32_t bytes = 0;
  MMRESULT result = ops.GetPosition(device, &bytes);
  if (result != MMSYSERR_NOERROR) return result;
  time->wType = TIME_BYTES;
  time->u.cb = bytes;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device) {
  if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
  // Queued blocks refuse the close; waveOutReset first finishes and drops them all.
  if (device->QueuedBlocks() != 0) return WAVERR_STILLPLAYING;
  {
    std::lock_guard lock(devicesMutex);
    // Erased before ops.Close, so from here on any call with this handle gets
    // MMSYSERR_INVALHANDLE.
    openDevices.erase(device);
  }
  return ops.Close(device);
}

// Plays nothing and reports success.
bool sndPlaySoundA(const char*, std::uint32_t) {
  return true;
}

bool MessageBeep(std::uint32_t) {
  ++beeps;
  return true;
}

int MessageBeepCount() {
  return beeps;
}
