// Files on a POSIX system: paths are bytes, so UTF-8 goes through as it is.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/system/files/SystemFiles.h"

namespace {

std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // A desktop always sets HOME; a service or a test harness may not.
  const passwd* entry = getpwuid(getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/";
}

// The XDG convention ignores a variable that is unset, empty or relative.
std::filesystem::path BaseFolder(const char* variable, const char* fallbackBelowHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  return HomeFolder() / fallbackBelowHome;
}

constexpr std::uint32_t kFileNotFound = 2;

}  // namespace

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::string RenameOver(const std::string& from, const std::string& to) {
  std::error_code renamed;
  std::filesystem::rename(from, to, renamed);
  return renamed ? renamed.message() : std::string();
}

bool SystemFolderWritable(const std::string& folder) {
  return access(folder.c_str(), W_OK) == 0;
}

std::filesystem::path SystemUserDataBase() {
  return BaseFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path SystemUserConfigBase() {
  return BaseFolder("XDG_CONFIG_HOME", ".config");
}

// The process's own image as the kernel links it; where there is no such
// link the lookup simply fails with its error.
bool SystemExecutablePath(std::string& path, std::uint32_t& error) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = kFileNotFound;
    return false;
  }
  path = exe.string();
  return true;
}
