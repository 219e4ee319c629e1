#pragma once
// Replacing a file whole: the new bytes go to a file of their own beside it
// (its name, ".new-", the process and a count), are written through to the
// disk, and only then renamed over the old one; the folder is then written
// through too. So a killed process, a full disk or a power cut leaves the
// old file or the new one, never half of either; and two processes that
// replace the same file at once never write into each other's bytes (the
// later rename wins, whole). A rename that another program's brief hold on
// the file stops is tried again for a while (HeldFileRetry.h).
#include <optional>
#include <string>

struct TReplaceFailure {
  enum Step { Create, Write, Rename };
  Step step;           // where it stopped
  std::string path;    // the file that step worked on
  std::string reason;  // the system's words for what went wrong
};

// Nothing when the file now holds the bytes. On a failure the old file is
// as it was and the file beside it is removed. A file beside it that an
// earlier replace left (its process was killed) is removed too.
std::optional<TReplaceFailure> WriteFileAtomically(const std::string& path,
                                                   const std::string& bytes);

// The name the next replace of path writes to, for tests that make it fail.
std::string NextTemporaryName(const std::string& path);
