/*
 * Opens an existing file sharing only reading and holds the handle until destruction; if opening
 * fails, the handle stays null.
 */
#include "HeldFile.h"

#include <windows.h>

HeldFile::HeldFile(const std::filesystem::path& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) handle_ = file;
}

HeldFile::~HeldFile() {
  if (handle_ != nullptr) CloseHandle(handle_);
}
