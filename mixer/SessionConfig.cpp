/*
 * Fills a new session's device, timing and format settings from MIXER.INI. The "default" section
 * is read once and gives each per-device key its fallback. The device number comes from "general",
 * and the device's capabilities decide whether it is refused. The device's name, stored in the
 * session, then names the section that every other key is read from. The caller's config can only
 * ask for stereo and a rate, and stereo is granted only when the device reports more than one
 * channel.
 */
#include "mixer/SessionConfig.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/system/module/Profile.h"

namespace {

const char* const kIniFile = "MIXER.INI";

// Section "default" supplies the defaults of every per-device key.
struct DefaultSettings {
  int remix;
  int goodWavePos;
  int waveBlocks;
  int waveBlockLen;  // already masked to a multiple of 4
  int samplesPerSec;
};

int ReadInt(const char* section, const char* key, int defaultValue) {
  return GetPrivateProfileIntA(section, key, defaultValue, kIniFile);
}

DefaultSettings ReadDefaults() {
  DefaultSettings d;
  d.remix = ReadInt("default", "Remix", 1);
  d.goodWavePos = ReadInt("default", "GoodWavePos", 0);
  d.waveBlocks = ReadInt("default", "WaveBlocks", 3);
  d.waveBlockLen = ReadInt("default", "WaveBlockLen", 0) & 0xFFFC;
  d.samplesPerSec = ReadInt("default", "SamplesPerSec", 11);
  return d;
}

void SetName(MixSession& session, const char* name) {
  // Copies at most one byte fewer than the buffer holds and then terminates it, so a longer device
  // name is cut short rather than left unterminated.
  std::strncpy(session.DeviceName, name, sizeof session.DeviceName - 1);
  session.DeviceName[sizeof session.DeviceName - 1] = '\0';
}

// A failed capability query leaves the record zeroed: a device that is not
// synchronous and has no stereo, so it is used in mono.
WAVEOUTCAPSA QueryDevice(std::int32_t deviceId, std::string& name) {
  WAVEOUTCAPSA caps{};
  if (waveOutGetDevCapsA(static_cast<std::uint32_t>(deviceId), &caps, sizeof caps) != 0) {
    caps = WAVEOUTCAPSA{};
    name = "Unknown Device";
  } else {
    caps.szPname[sizeof caps.szPname - 1] = '\0';
    name = caps.szPname;
  }
  return caps;
}

void RefuseUnsuitableDevice(const WAVEOUTCAPSA& caps, const std::string& name) {
  if (caps.dwSupport & WAVECAPS_SYNC) {
    throw EMixerError(name + " is a syncronous (blocking) " +
                      "wave output device.  This will not permit audio to play while other " +
                      "applications are running");
  }
  // A device is also refused when the "not compatible" section has a nonzero key named exactly
  // like the device, which includes "Unknown Device" after a failed query.
  if (ReadInt("not compatible", name.c_str(), 0) != 0) {
    throw EMixerError(name + " is not compatible with " + "the realtime mixer");
  }
}

void ChooseFormat(MixSession& session, const MixConfig* config, const WAVEOUTCAPSA& caps,
                  int rateCode) {
  PCMWAVEFORMAT& format = session.OutputFormat;
  // Stereo needs three things: the config's channels flag, more than one channel asked for, and a
  // device that reports more than one. Otherwise the mono, one-byte frame set when the record was
  // created stays.
  if (config != nullptr && (config->ConfigFlags & MixConfigChannels) &&
      config->OutputChannels > 1 && caps.wChannels > 1) {
    format.nChannels = 2;
    format.nBlockAlign = 2;
  }
  // A rate code from the config wins only when it is 11, 22 or 44. Any other value, from the
  // config or from the file, ends at 11025 below.
  if (config != nullptr && (config->ConfigFlags & MixConfigRate) &&
      (config->RateCode == 11 || config->RateCode == 22 || config->RateCode == 44)) {
    rateCode = config->RateCode;
  }
  format.nSamplesPerSec = rateCode == 22 ? 22050 : rateCode == 44 ? 44100 : 11025;
  // Samples are 8-bit, so bytes per second are channels times rate: stereo at code 22 gives 2 ×
  // 22050 = 44100.
  format.nAvgBytesPerSec = format.nChannels * format.nSamplesPerSec;
}

std::int32_t ChooseBlockLength(const char* section, const DefaultSettings& d,
                               std::uint32_t samplesPerSec) {
  int length = ReadInt(section, "WaveBlockLen", 0);
  if (length == 0) length = d.waveBlockLen;
  // A length from the device's section, or from "default" when that is 0, is kept between 512 and
  // MixBlockBytes. The length is derived from the rate only when both are 0.
  if (length != 0) return std::clamp(length, 512, MixBlockBytes);
  // Integer division gives 2048 bytes per whole multiple of 11025: 11025 gives 2048 and 22050
  // gives 4096, while 44100 would give 8192 but is held at 4096.
  return static_cast<std::int32_t>(std::min<std::uint32_t>(samplesPerSec / 11025 * 2048, 4096));
}

}  // namespace

void ConfigureSession(MixSession& session, const MixConfig* config, std::uint32_t deviceCount) {
  DefaultSettings d = ReadDefaults();
  // Set before the device is known, so the record carries a name even if the device is refused
  // below.
  SetName(session, "default");
  session.DeviceId = ReadInt("general", "WaveOutDevice", 0);
  // A number beyond the last device becomes -1, which reaches the capability query as the unsigned
  // value with all bits set.
  if (session.DeviceId >= static_cast<std::int32_t>(deviceCount)) session.DeviceId = -1;

  std::string name;
  WAVEOUTCAPSA caps = QueryDevice(session.DeviceId, name);
  RefuseUnsuitableDevice(caps, name);
  SetName(session, name.c_str());
  // From here on every key is read from the section named after the device, so the name must be
  // stored first.
  const char* section = session.DeviceName;

  session.RemixRoutine =
      ReadInt(section, "Remix", d.remix) == 2 ? DeferToMixPosition : RemixFromPosition;
  // Stored in a byte. The play clock trusts the device's byte count only when this is exactly 1,
  // and otherwise derives the position from system time.
  session.GoodWavePos = static_cast<std::uint8_t>(ReadInt(section, "GoodWavePos", d.goodWavePos));
  // At least 2 blocks and at most MixBlockSlots, whatever the file says.
  session.BlockCount = std::clamp(ReadInt(section, "WaveBlocks", d.waveBlocks), 2, MixBlockSlots);
  ChooseFormat(session, config, caps, ReadInt(section, "SamplesPerSec", d.samplesPerSec));
  // Must follow ChooseFormat, because the derived length depends on the sample rate chosen there.
  session.BlockLength = ChooseBlockLength(section, d, session.OutputFormat.nSamplesPerSec);
}
