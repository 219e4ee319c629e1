#include "platform/system/files/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::string Reason(int error) {
  return std::generic_category().message(error);
}

std::optional<TReplaceFailure> WriteAll(const std::string& path, const std::string& bytes) {
  FilePtr file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return TReplaceFailure{TReplaceFailure::Create, path, Reason(errno)};
  errno = 0;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                 std::fflush(file.get()) == 0;
  int error = errno ? errno : EIO;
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
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (!renamed) return std::nullopt;
    failure = TReplaceFailure{TReplaceFailure::Rename, path, renamed.message()};
  }
  std::error_code ignored;
  if (!std::filesystem::is_directory(temporary, ignored))
    std::filesystem::remove(temporary, ignored);
  return failure;
}
