#pragma once
// Replacing a file whole: the new bytes go to a file beside it (its name
// with ".new" added), which is renamed over it only when complete, so that a
// failed or interrupted write never leaves half a file where the old one
// was.
#include <optional>
#include <string>

struct TReplaceFailure {
  enum Step { Create, Write, Rename };
  Step step;           // where it stopped
  std::string path;    // the file that step worked on
  std::string reason;  // the system's words for what went wrong
};

// Nothing when the file now holds the bytes. On a failure the old file is
// as it was and the file beside it is removed (unless it is a folder, which
// is not ours).
std::optional<TReplaceFailure> ReplaceFile(const std::string& path, const std::string& bytes);
