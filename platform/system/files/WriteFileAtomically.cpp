#include "platform/system/files/WriteFileAtomically.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> replaceCount{0};

std::string Reason(int error) {
  return std::generic_category().message(error);
}

std::string TemporaryName(const std::string& path, unsigned count) {
  return path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(count);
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

// O_EXCL: a name that is somehow taken is never written into.
std::optional<TReplaceFailure> WriteThrough(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return TReplaceFailure{TReplaceFailure::Create, path, Reason(errno)};
  bool written = WriteEverything(fd, bytes) && fsync(fd) == 0;
  int error = written ? 0 : errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) return TReplaceFailure{TReplaceFailure::Write, path, Reason(error ? error : EIO)};
  return std::nullopt;
}

// The rename itself is only on the disk once the folder is.
void SyncFolder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool ProcessIsGone(const std::string& pid) {
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return false;
  return kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH;
}

// "NAME.new-PID-COUNT" of a process that no longer runs: what a replace
// that was killed half-way left.
void RemoveLeftovers(const fs::path& path) {
  const std::string prefix = path.filename().string() + ".new-";
  std::error_code error;
  for (fs::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || !ProcessIsGone(rest.substr(0, dash))) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
  }
}

}  // namespace

std::string NextTemporaryName(const std::string& path) {
  return TemporaryName(path, replaceCount.load());
}

std::optional<TReplaceFailure> WriteFileAtomically(const std::string& path,
                                                   const std::string& bytes) {
  const std::string temporary = TemporaryName(path, replaceCount++);
  std::optional<TReplaceFailure> failure = WriteThrough(temporary, bytes);
  if (!failure) {
    if (rename(temporary.c_str(), path.c_str()) == 0) {
      SyncFolder(fs::path(path).parent_path());
      RemoveLeftovers(path);
      return std::nullopt;
    }
    failure = TReplaceFailure{TReplaceFailure::Rename, path, Reason(errno)};
  }
  // Only a file this call made is removed; a failed create made none.
  if (failure->step != TReplaceFailure::Create) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
  return failure;
}
