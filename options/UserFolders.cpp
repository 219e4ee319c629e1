/*
 * Puts the game's data and configuration folders under the system's per-user bases, and its lock
 * file under the runtime base, or the data folder when that base is empty.
 */
#include "options/UserFolders.h"

#include "platform/system/files/SystemFiles.h"

namespace {
constexpr const char* kGameFolderName = "mofron";
}  // namespace

std::filesystem::path UserDataFolder() {
  return SystemUserDataBase() / kGameFolderName;
}

std::filesystem::path UserConfigFolder() {
  return SystemUserConfigBase() / kGameFolderName;
}

std::filesystem::path OneGameLockFile() {
  const std::filesystem::path runtime = SystemUserRuntimeBase();
  return (runtime.empty() ? UserDataFolder() : runtime) / "mofron.lock";
}
