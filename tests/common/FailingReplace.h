#pragma once
// Ways to make replacing a file fail at each of its steps, even for root
// (who writes into a read-only folder all the same):
// - create: a folder stands where the next temporary file would be made;
// - write: the process may write no byte to any file (a file size limit);
// - rename: a folder that is not empty stands in the file's own place.
#include <filesystem>
#include <string>

#include "platform/system/files/WriteFileAtomically.h"

// Blocks the next replace of path in this process at its first step.
class BlockedCreate {
 public:
  explicit BlockedCreate(const std::string& path) : folder_(NextTemporaryName(path)) {
    std::filesystem::create_directory(folder_);
  }
  ~BlockedCreate() {
    std::error_code ignored;
    std::filesystem::remove(folder_, ignored);
  }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// emscripten has the call, but no limit it sets is ever kept.
#if __has_include(<sys/resource.h>) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#include <sys/resource.h>

inline constexpr bool kWritesCanBeMadeToFail = true;

// While it lives, a write of any byte fails (EFBIG) instead of killing the
// process.
class NoBytesWritten {
 public:
  NoBytesWritten() {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit none = old_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoBytesWritten() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  sighandler_t oldSignal_ = SIG_DFL;
};
#else
// Windows and WebAssembly have no file size limit that makes a write fail:
// the cases that need one are left out there. Its constructor is the
// native one's shape, so a case that makes one still compiles cleanly.
inline constexpr bool kWritesCanBeMadeToFail = false;
class NoBytesWritten {
 public:
  NoBytesWritten() {}
};
#endif
