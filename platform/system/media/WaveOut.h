#pragma once
// The wave output device: a stream of 8-bit PCM fed in blocks. Blocks are
// played in the order written; as each one finishes the device sets its done
// flag and posts MM_WOM_DONE to the callback window given at open
// (wParam = the device, lParam = the block's header). The calls forward to
// the back end chosen at run time.
#include <cstdint>

#include "platform/system/media/WaveTypes.h"
#include "platform/system/messages/Messages.h"

std::uint32_t waveOutGetNumDevs();
MMRESULT waveOutGetDevCapsA(std::uint32_t deviceId, WAVEOUTCAPSA* caps, std::uint32_t size);
inline MMRESULT waveOutGetDevCaps(std::uint32_t deviceId, WAVEOUTCAPSA* caps, std::uint32_t size) {
  return waveOutGetDevCapsA(deviceId, caps, size);
}
// With WAVE_FORMAT_QUERY only asks whether the format could be opened
// (device may then be null); otherwise opens the device in exactly that
// format, with callback the window (CALLBACK_WINDOW) that hears of blocks done.
MMRESULT waveOutOpen(HWAVEOUT* device, std::uint32_t deviceId, const PCMWAVEFORMAT* format,
                     std::uintptr_t callback, std::uintptr_t instance, std::uint32_t flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, std::uint32_t size);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
// Stops at once and hands back every queued block as done, each with its
// message; the byte count starts again from 0.
MMRESULT waveOutReset(HWAVEOUT device);
MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* time, std::uint32_t size);
MMRESULT waveOutClose(HWAVEOUT device);

// The simple sound player and the warning beep: we play neither, but keep
// the calls so that callers read as they would anywhere else. The beep is
// counted so that a test can see it was asked for.
constexpr std::uint32_t SND_SYNC = 0x0000;
bool sndPlaySoundA(const char* sound, std::uint32_t flags);
bool MessageBeep(std::uint32_t type);
int MessageBeepCount();

// What a back end supplies. Handles and headers reach it already checked.
struct WaveOutOps {
  std::uint32_t (*GetNumDevs)();
  MMRESULT (*GetDevCaps)(std::uint32_t deviceId, WAVEOUTCAPSA* caps);
  MMRESULT (*QueryFormat)(std::uint32_t deviceId, const PCMWAVEFORMAT& format);
  MMRESULT(*Open)
  (HWAVEOUT* device, std::uint32_t deviceId, const PCMWAVEFORMAT& format, HWND callbackWindow);
  MMRESULT (*Prepare)(HWAVEOUT device, WAVEHDR* header);
  MMRESULT (*Write)(HWAVEOUT device, WAVEHDR* header);
  MMRESULT (*Pause)(HWAVEOUT device);
  MMRESULT (*Restart)(HWAVEOUT device);
  MMRESULT (*Reset)(HWAVEOUT device);
  MMRESULT (*GetPosition)(HWAVEOUT device, std::uint32_t* bytes);
  MMRESULT (*Close)(HWAVEOUT device);
};

void SetWaveOutOps(const WaveOutOps& ops);

// True for the formats our devices play: 8-bit unsigned PCM, one or two
// channels, 11025, 22050 or 44100 samples per second, consistent sizes.
bool IsPlayableFormat(const PCMWAVEFORMAT& format);
// The answer to a format query: MMSYSERR_BADDEVICEID for a device that is
// not there, else whether the format plays.
MMRESULT PlayableFormatResult(bool deviceKnown, const PCMWAVEFORMAT& format);
// The capabilities of a device whose system converts to whatever its hardware
// takes: every 8-bit format in both channel counts and all three rates, and
// no call that blocks its caller.
void DescribeConvertingDevice(WAVEOUTCAPSA* caps, const char* name);

// Back ends.
void UseSdlWaveOut();
