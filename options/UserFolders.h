#pragma once
// The player's own folders for this game, where the system places them (the
// XDG base directory convention on Linux, %APPDATA% on Windows): data (the
// best score) and configuration (settings, MIXER.INI). Neither is created
// here; the caller creates what it writes.
#include <filesystem>

// $XDG_DATA_HOME/mofron, else ~/.local/share/mofron; on Windows
// %APPDATA%\mofron.
std::filesystem::path UserDataFolder();
// $XDG_CONFIG_HOME/mofron, else ~/.config/mofron; on Windows
// %APPDATA%\mofron.
std::filesystem::path UserConfigFolder();
// Where one player's running game holds its lock: the runtime folder
// ($XDG_RUNTIME_DIR/mofron.lock), else the data folder (always so on
// Windows, which has no runtime folder and where Wine passes the Unix
// variable on).
std::filesystem::path OneGameLockFile();
