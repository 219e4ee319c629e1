#include "options/UserFolders.h"

#include <cstdlib>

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
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/')
    return std::filesystem::path(runtime) / "mofron.lock";
  return UserDataFolder() / "mofron.lock";
}
