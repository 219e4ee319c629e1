#pragma once
// The player's comfort settings: how large the window is, fullscreen, mute
// and volume. Remembered between runs in settings.ini in the player's
// configuration folder; a missing or damaged file, or a value out of range,
// means the default for what cannot be read, never an error.
#include <filesystem>
#include <string>

struct TPlayerSettings {
  int Scale = 0;  // window factor 1..4; 0 = chosen from the display
  bool Fullscreen = false;
  bool Muted = false;
  int Volume = 100;  // percent, 0..100
  bool operator==(const TPlayerSettings&) const = default;
};

// $XDG_CONFIG_HOME/mofron/settings.ini (see UserFolders.h).
std::filesystem::path SettingsFilePath();

// Which of the settings a write puts in the file.
struct TSettingsChoice {
  bool Scale = true, Fullscreen = true, Muted = true, Volume = true;
  bool operator==(const TSettingsChoice&) const = default;
};
constexpr TSettingsChoice kNoSettings{false, false, false, false};

TPlayerSettings ReadSettingsFile(const std::filesystem::path& path);
// Reads the file as it is now and puts the chosen settings' values in it,
// every other line kept (options/SettingsText.h); then replaces the file
// whole (platform/system/files/WriteFileAtomically.h), creating its folder.
// False when it could not.
bool WriteSettingsFile(const std::filesystem::path& path, const TPlayerSettings& settings,
                       const TSettingsChoice& which = {});

// Plain decimal digits making a number in low..high; out is left alone
// otherwise.
bool ParseWholeNumber(const std::string& text, int low, int high, int& out);
