#pragma once
// The wave output device's records, results and flags, shared by the calls
// (WaveOut.h) and the device every back end builds on (WaveOutDevice.h).
#include <atomic>
#include <cstdint>

struct TWaveOutDevice;
using HWAVEOUT = TWaveOutDevice*;
using MMRESULT = std::uint32_t;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Device number that picks the system's default device.
constexpr std::uint32_t WAVE_MAPPER = 0xFFFFFFFFu;

// waveOutOpen flags.
constexpr std::uint32_t WAVE_FORMAT_QUERY = 0x0001;
constexpr std::uint32_t CALLBACK_WINDOW = 0x00010000;

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

// The first 16 bytes of a RIFF "fmt " chunk.
struct PCMWAVEFORMAT {
  std::uint16_t wFormatTag;
  std::uint16_t nChannels;
  std::uint32_t nSamplesPerSec;
  std::uint32_t nAvgBytesPerSec;
  std::uint16_t nBlockAlign;
  std::uint16_t wBitsPerSample;
};
static_assert(sizeof(PCMWAVEFORMAT) == 16);

constexpr std::uint32_t WAVECAPS_SYNC = 0x0010;
// dwFormats bits for the 8-bit formats a device can play.
constexpr std::uint32_t WAVE_FORMAT_1M08 = 0x0001;
constexpr std::uint32_t WAVE_FORMAT_1S08 = 0x0002;
constexpr std::uint32_t WAVE_FORMAT_2M08 = 0x0010;
constexpr std::uint32_t WAVE_FORMAT_2S08 = 0x0020;
constexpr std::uint32_t WAVE_FORMAT_4M08 = 0x0100;
constexpr std::uint32_t WAVE_FORMAT_4S08 = 0x0200;

struct WAVEOUTCAPSA {
  std::uint16_t wMid;
  std::uint16_t wPid;
  std::uint32_t vDriverVersion;
  char szPname[32];
  std::uint32_t dwFormats;
  std::uint16_t wChannels;
  std::uint16_t wReserved1;
  std::uint32_t dwSupport;
};

// Header flags. The device owns a header from waveOutWrite until it sets
// WHDR_DONE; it sets that bit from its own thread, so read it with
// WaveHeaderFlags.
constexpr std::uint32_t WHDR_DONE = 0x0001;
constexpr std::uint32_t WHDR_PREPARED = 0x0002;
constexpr std::uint32_t WHDR_INQUEUE = 0x0010;

struct WAVEHDR {
  char* lpData;
  std::uint32_t dwBufferLength;  // bytes
  std::uint32_t dwBytesRecorded;
  std::uintptr_t dwUser;
  std::uint32_t dwFlags;
  std::uint32_t dwLoops;
  WAVEHDR* lpNext;
  std::uintptr_t reserved;
};

// The flags are shared with the sound device's thread. The compilers' own
// atomic built-ins, since the libc++ that emscripten ships has no
// std::atomic_ref.
inline std::uint32_t WaveHeaderFlags(const WAVEHDR& header) {
  return __atomic_load_n(&header.dwFlags, __ATOMIC_ACQUIRE);
}

constexpr std::uint32_t TIME_MS = 0x0001;
constexpr std::uint32_t TIME_SAMPLES = 0x0002;
constexpr std::uint32_t TIME_BYTES = 0x0004;

struct MMTIME {
  std::uint32_t wType;
  union {
    std::uint32_t ms;
    std::uint32_t sample;
    std::uint32_t cb;  // bytes played since open or the last reset
  } u;
};
