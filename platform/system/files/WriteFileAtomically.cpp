/*
 * Writes the bytes through to a fresh temporary named after the target, the process number and a
 * counter, then renames it over the target, retrying while another program holds it. On success
 * the folder is synced and temporaries left by ended processes are swept. On failure, only a
 * temporary this call created is removed. NextTemporaryName reads the counter without advancing
 * it.
 */
#include "platform/system/files/WriteFileAtomically.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/system/files/HeldFileRetry.h"
#include "platform/system/files/SystemFiles.h"

namespace fs = std::filesystem;

namespace {

// Shared by all threads; the post-increment gives each call its own count, so concurrent replaces
// in one process never share a temporary.
std::atomic<unsigned> replaceCount{0};

std::string TemporaryName(const std::string& path, unsigned count) {
  return path + ".new-" + std::to_string(ThisProcessNumber()) + "-" + std::to_string(count);
}

bool LeftByEndedProcess(const std::string& number) {
  // Only an all-digit field is read as a process number; a name like "save.new-abc-1" is never
  // removed.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  return ProcessHasEnded(std::stoul(number));
}

// "NAME.new-NUMBER-COUNT" of a process that no longer runs: what a replace
// that was killed half-way left.
void RemoveLeftovers(const fs::path& path) {
  const std::string prefix = Utf8FromPath(path.filename()) + ".new-";
  // A bare file name has an empty parent, so "." scans the current folder instead.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || !LeftByEndedProcess(rest.substr(0, dash))) continue;
    std::error_code ignored;
    // Only regular files are removed, so a folder with a matching name stays.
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
  bool created = false;
  std::string reason = WriteNewFileThrough(temporary, bytes, created);
  if (reason.empty()) {
    reason = RetryWhileHeld([&](bool& held) { return RenameOver(temporary, path, held); }, SleepMs);
    if (reason.empty()) {
      // Syncing the folder makes the rename itself last, not only the new file's bytes.
      SyncFolder(Utf8FromPath(PathFromUtf8(path).parent_path()));
      RemoveLeftovers(PathFromUtf8(path));
      return std::nullopt;
    }
    std::error_code ignored;
    fs::remove(PathFromUtf8(temporary), ignored);
    return TReplaceFailure{TReplaceFailure::Rename, path, reason};
  }
  // Only a file this call made is removed; a failed create made none.
  if (!created) return TReplaceFailure{TReplaceFailure::Create, temporary, reason};
  std::error_code ignored;
  fs::remove(PathFromUtf8(temporary), ignored);
  return TReplaceFailure{TReplaceFailure::Write, temporary, reason};
}
