/*
 * Writes the bytes to the target's name with ".new" appended, then renames that file over the
 * target, so the target changes only through the rename. WriteAll reports Create or Write
 * failures, and a failed rename becomes a Rename failure. After any failure, the temporary is
 * removed unless it is a directory.
 */
#include "platform/system/files/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/system/files/SystemFiles.h"

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::string Reason(int error) {
  return std::generic_category().message(error);
}

std::optional<TReplaceFailure> WriteAll(const std::string& path, const std::string& bytes) {
  FilePtr file(OpenFile(path, "wb"), std::fclose);
  if (!file) return TReplaceFailure{TReplaceFailure::Create, path, Reason(errno)};
  errno = 0;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                 std::fflush(file.get()) == 0;
  // errno is saved before fclose can change it, so the write's own error is kept; EIO stands for a
  // failing call that set none.
  int error = errno ? errno : EIO;
  // fclose always runs and releases the handle, but its error counts only when the write had
  // succeeded, so the first failure is reported.
  if (std::fclose(file.release()) != 0 && written) {
    written = false;
    error = errno ? errno : EIO;
  }
  if (!written) return TReplaceFailure{TReplaceFailure::Write, path, Reason(error)};
  return std::nullopt;
}

}  // namespace

std::optional<TReplaceFailure> ReplaceFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".new";
  std::optional<TReplaceFailure> failure = WriteAll(temporary, bytes);
  if (!failure) {
    const std::string renameError = RenameOver(temporary, path);
    if (renameError.empty()) return std::nullopt;
    failure = TReplaceFailure{TReplaceFailure::Rename, path, renameError};
  }
  std::error_code ignored;
  const std::filesystem::path left = PathFromUtf8(temporary);
  if (!std::filesystem::is_directory(left, ignored)) std::filesystem::remove(left, ignored);
  return failure;
}
