/*
 * Places the game's data and configuration folders under the system's per-user bases, each with
 * the same fixed subfolder name.
 */
#include "platform/system/files/UserFolders.h"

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
