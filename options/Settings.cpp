#include "options/Settings.h"

#include <ini.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "options/SettingsText.h"
#include "options/UserFolders.h"
#include "options/VolumeSteps.h"
#include "options/WindowScale.h"
#include "platform/system/files/SystemFiles.h"
#include "platform/system/files/WriteFileAtomically.h"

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

std::vector<TSettingsLine> Lines(const TPlayerSettings& settings, const TSettingsChoice& which) {
  std::vector<TSettingsLine> lines;
  if (which.Scale)
    lines.push_back(
        {"window", "scale", settings.Scale == 0 ? "auto" : std::to_string(settings.Scale)});
  if (which.Fullscreen) lines.push_back({"window", "fullscreen", settings.Fullscreen ? "1" : "0"});
  if (which.Muted) lines.push_back({"sound", "mute", settings.Muted ? "1" : "0"});
  if (which.Volume) lines.push_back({"sound", "volume", std::to_string(settings.Volume)});
  return lines;
}

// The file's bytes now; nothing when there is no file. False when there is
// one that cannot be read, which must then not be written over.
bool ReadText(const std::filesystem::path& path, std::string& text) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return !error;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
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

bool WriteSettingsFile(const std::filesystem::path& path, const TPlayerSettings& settings,
                       const TSettingsChoice& which) {
  std::string text;
  if (!ReadText(path, text)) return false;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  return !WriteFileAtomically(Utf8FromPath(path), UpdateSettingsText(text, Lines(settings, which)));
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
