// The lock on POSIX: flock on an open file, which ends with the process.
// emscripten's flock takes every lock and holds none, as a browser has no
// other process to keep out: there every start plays.
#include "platform/system/files/OneGameLock.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

long ReadHolder(int fd) {
  char text[32] = {};
  ssize_t got = pread(fd, text, sizeof text - 1, 0);
  return got > 0 ? std::strtol(text, nullptr, 10) : 0;
}

void WriteHolder(int fd) {
  std::string text = std::to_string(static_cast<long>(getpid())) + "\n";
  if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

OneGameLock TakeOneGameLock(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  // Kept open, and not inherited by anything the game starts, until the
  // process ends: that is what holds the lock.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return {true, 0};
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    const long holder = error == EWOULDBLOCK ? ReadHolder(fd) : 0;
    close(fd);
    // A file system without locks cannot tell: the game starts.
    return {error != EWOULDBLOCK, holder};
  }
  WriteHolder(fd);
  return {true, 0};
}
#else
OneGameLock TakeOneGameLock(const std::string&) {
  return {true, 0};
}
#endif
