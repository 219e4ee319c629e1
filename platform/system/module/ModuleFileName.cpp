/*
 * Implements GetModuleFileNameA over a replaceable path lookup. The lookup runs before the buffer
 * is checked, so a lookup failure's error code wins over a null or empty buffer.
 */
#include "platform/system/module/ModuleFileName.h"

#include <cstring>

#include "platform/system/files/SystemFiles.h"
#include "platform/system/messages/Messages.h"

namespace {

constexpr std::uint32_t kModuleNotFound = 126;

ModulePathLookup lookup = SystemExecutablePath;

}  // namespace

void SetModulePathLookup(ModulePathLookup newLookup) {
  lookup = newLookup ? newLookup : SystemExecutablePath;
}

std::uint32_t GetModuleFileNameA(HMODULE module, char* buffer, std::uint32_t size) {
  std::string path;
  std::uint32_t error = 0;
  if (module != nullptr) {
    SetLastError(kModuleNotFound);
    return 0;
  }
  if (!lookup(path, error)) {
    SetLastError(error);
    return 0;
  }
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A path of exactly size characters is cut as well. For size 5 and "/a/bc", four characters plus
  // the NUL are written and 5 is returned.
  if (path.size() >= size) {
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<std::uint32_t>(path.size());
}
