#include "platform/Settings.h"

#include <ini.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/ViewScale.h"
#include "platform/system/files/ReplaceFile.h"
#include "platform/system/files/SystemFiles.h"
#include "platform/system/files/UserFolders.h"

namespace {

bool ParseBool(const char* text, bool& out) {
  for (const char* yes : {"1", "true", "yes", "on"})
    if (strcasecmp(text, yes) == 0) return out = true, true;
  for (const char* no : {"0", "false", "no", "off"})
    if (strcasecmp(text, no) == 0) return out = false, true;
  return false;
}

// Each known key that holds a good value takes it; everything else is
// passed over, so one damaged line costs only its own setting.
int TakeLine(void* user, const char* section, const char* name, const char* value) {
  auto& settings = *static_cast<TPlayerSettings*>(user);
  const std::string key = std::string(section) + "." + name;
  if (strcasecmp(key.c_str(), "window.scale") == 0) {
    if (strcasecmp(value, "auto") == 0) settings.Scale = 0;
    ParseWholeNumber(value, kMinViewScale, kMaxViewScale, settings.Scale);
  } else if (strcasecmp(key.c_str(), "window.fullscreen") == 0) {
    ParseBool(value, settings.Fullscreen);
  } else if (strcasecmp(key.c_str(), "sound.mute") == 0) {
    ParseBool(value, settings.Muted);
  } else if (strcasecmp(key.c_str(), "sound.volume") == 0) {
    ParseWholeNumber(value, 0, kMaxVolume, settings.Volume);
  }
  return 1;
}

std::string Text(const TPlayerSettings& settings) {
  std::string scale = settings.Scale == 0 ? "auto" : std::to_string(settings.Scale);
  return "[window]\nscale=" + scale + "\nfullscreen=" + (settings.Fullscreen ? "1" : "0") +
         "\n\n[sound]\nmute=" + (settings.Muted ? "1" : "0") +
         "\nvolume=" + std::to_string(settings.Volume) + "\n";
}

}  // namespace

std::filesystem::path SettingsFilePath() {
  return UserConfigFolder() / "settings.ini";
}

TPlayerSettings ReadSettingsFile(const std::filesystem::path& path) {
  TPlayerSettings read;
  FILE* file = OpenFile(Utf8FromPath(path), "rb");
  if (file == nullptr) return read;
  // A line the parser cannot make sense of is reported and passed over; the
  // good lines around it still count.
  ini_parse_file(file, TakeLine, &read);
  std::fclose(file);
  return read;
}

bool WriteSettingsFile(const std::filesystem::path& path, const TPlayerSettings& settings) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  return !ReplaceFile(Utf8FromPath(path), Text(settings));
}

bool ParseWholeNumber(const std::string& text, int low, int high, int& out) {
  // Four digits cover every range asked for, and keep stoi from overflowing.
  if (text.empty() || text.size() > 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int value = std::stoi(text);
  if (value < low || value > high) return false;
  out = value;
  return true;
}

int VolumeStepUp(int volume) {
  return std::min(kMaxVolume, (volume / kVolumeStep + 1) * kVolumeStep);
}

int VolumeStepDown(int volume) {
  return std::max(0, (volume + kVolumeStep - 1) / kVolumeStep * kVolumeStep - kVolumeStep);
}
