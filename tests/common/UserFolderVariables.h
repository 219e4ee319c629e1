#pragma once
// The variables the system reads the player's own folders from, for tests
// that point them at folders of their own (with ScopedEnv): XDG_DATA_HOME and
// XDG_CONFIG_HOME on Linux, APPDATA (for both) on Windows.
#include <filesystem>
#include <string>

#ifdef _WIN32
inline constexpr const char* kDataHomeVariable = "APPDATA";
inline constexpr const char* kConfigHomeVariable = "APPDATA";
// Without the variable Windows answers from the registry, not below HOME.
inline constexpr bool kDataHomeFallsBackBelowHome = false;
#else
inline constexpr const char* kDataHomeVariable = "XDG_DATA_HOME";
inline constexpr const char* kConfigHomeVariable = "XDG_CONFIG_HOME";
inline constexpr bool kDataHomeFallsBackBelowHome = true;
#endif

// A path as the UTF-8 text a variable holds.
inline std::string VariableText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
