#pragma once
// Points the player's own folders at a test's folders through the variables
// the system reads them from: XDG_DATA_HOME and XDG_CONFIG_HOME on Linux,
// APPDATA (for both) on Windows.
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
inline constexpr const wchar_t* kDataHomeVariable = L"APPDATA";
inline constexpr const wchar_t* kConfigHomeVariable = L"APPDATA";
// Without the variable Windows answers from the registry, not below HOME.
inline constexpr bool kDataHomeFallsBackBelowHome = false;

inline void SetVariable(const wchar_t* name, const std::filesystem::path& value) {
  _wputenv_s(name, value.wstring().c_str());
}
inline void UnsetVariable(const wchar_t* name) {
  _wputenv_s(name, L"");
}
#else
inline constexpr const char* kDataHomeVariable = "XDG_DATA_HOME";
inline constexpr const char* kConfigHomeVariable = "XDG_CONFIG_HOME";
inline constexpr bool kDataHomeFallsBackBelowHome = true;

inline void SetVariable(const char* name, const std::filesystem::path& value) {
  setenv(name, value.c_str(), 1);
}
inline void UnsetVariable(const char* name) {
  unsetenv(name);
}
#endif

inline void SetDataHome(const std::filesystem::path& folder) {
  SetVariable(kDataHomeVariable, folder);
}
inline void UnsetDataHome() {
  UnsetVariable(kDataHomeVariable);
}
inline void SetConfigHome(const std::filesystem::path& folder) {
  SetVariable(kConfigHomeVariable, folder);
}
