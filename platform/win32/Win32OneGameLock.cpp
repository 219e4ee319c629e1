// The lock on Windows: LockFileEx on an open file. Windows lets go of a
// process's locks when it ends, however it ends. The lock covers one byte
// past the holder's note, so that a second start can still read the note
// (a locked range cannot be read through another handle).
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/system/files/OneGameLock.h"
#include "platform/system/files/SystemFiles.h"
#include "platform/win32/WideText.h"

namespace {

constexpr DWORD kLockedByte = 4096;

long ReadHolder(HANDLE file) {
  char text[32] = {};
  OVERLAPPED at{};
  DWORD got = 0;
  if (!ReadFile(file, text, sizeof text - 1, &got, &at)) return 0;
  return std::strtol(text, nullptr, 10);
}

void WriteHolder(HANDLE file) {
  const std::string text = std::to_string(GetCurrentProcessId()) + "\n";
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

OneGameLock TakeOneGameLock(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(PathFromUtf8(path).parent_path(), ignored);
  // Kept open until the process ends: that is what holds the lock. Not
  // inherited by anything the game starts (no security attributes).
  HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {true, 0};
  OVERLAPPED at{};
  at.Offset = kLockedByte;
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const bool heldElsewhere = GetLastError() == ERROR_LOCK_VIOLATION;
    const long holder = heldElsewhere ? ReadHolder(file) : 0;
    CloseHandle(file);
    // A file system without locks cannot tell: the game starts.
    return {!heldElsewhere, holder};
  }
  WriteHolder(file);
  return {true, 0};
}
