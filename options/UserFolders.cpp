#include "options/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr const char* kGameFolderName = "mofron";

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // A desktop always sets HOME; a service or a test harness may not.
  const passwd* entry = getpwuid(getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/";
}

// The convention ignores a variable that is unset, empty or relative.
std::filesystem::path BaseFolder(const char* variable, const char* fallbackBelowHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  return HomeFolder() / fallbackBelowHome;
}

}  // namespace

std::filesystem::path UserDataFolder() {
  return BaseFolder("XDG_DATA_HOME", ".local/share") / kGameFolderName;
}

std::filesystem::path UserConfigFolder() {
  return BaseFolder("XDG_CONFIG_HOME", ".config") / kGameFolderName;
}

std::filesystem::path OneGameLockFile() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::filesystem::path(runtime) / "mofron.lock";
  return UserDataFolder() / "mofron.lock";
}
