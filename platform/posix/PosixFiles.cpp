// Files on a POSIX system: paths are bytes, so UTF-8 goes through as it is.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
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

std::string Reason(int error) {
  return std::generic_category().message(error);
}

bool WriteEverything(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::string RenameOver(const std::string& from, const std::string& to, bool& held) {
  held = false;
  std::error_code renamed;
  std::filesystem::rename(from, to, renamed);
  return renamed ? renamed.message() : std::string();
}

// O_EXCL: a name that is somehow taken is never written into.
std::string WriteNewFileThrough(const std::string& path, const std::string& bytes, bool& created) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  created = fd >= 0;
  if (fd < 0) return Reason(errno);
  bool written = WriteEverything(fd, bytes) && fsync(fd) == 0;
  int error = written ? 0 : errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  return written ? std::string() : Reason(error ? error : EIO);
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

unsigned long ThisProcessNumber() {
  return static_cast<unsigned long>(getpid());
}

bool ProcessHasEnded(unsigned long number) {
  return kill(static_cast<pid_t>(number), 0) != 0 && errno == ESRCH;
}

bool SystemRefusesToReplace(const std::string&) {
  return false;
}

bool SystemFolderWritable(const std::string& folder) {
  return access(folder.c_str(), W_OK) == 0;
}

std::filesystem::path SystemUserDataBase() {
  return BaseFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path SystemUserRuntimeBase() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return runtime;
  return {};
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
