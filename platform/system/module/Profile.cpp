/*
 * Reads one integer setting from an INI file through the ini parser, resolving bare file names
 * against the chosen folder, the executable's folder or the player's folder. Match is the parse
 * callback: it records the first value whose section and key match and lets parsing run to the end
 * of the file.
 */
#include "platform/system/module/Profile.h"

#include <ini.h>
#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/system/files/PathUnder.h"
#include "platform/system/files/SystemFiles.h"
#include "platform/system/module/Module.h"

namespace {

std::string chosenFolder;
std::string playerFolder;

struct Lookup {
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

int Match(void* user, const char* section, const char* name, const char* value) {
  auto* lookup = static_cast<Lookup*>(user);
  if (!lookup->value && strcasecmp(section, lookup->section) == 0 &&
      strcasecmp(name, lookup->key) == 0) {
    lookup->value = value;
  }
  // A nonzero return tells the parser to carry on; zero would count as an error on that line.
  return 1;
}

int ToInt(const std::string& text) {
  errno = 0;
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  // On overflow strtoll returns its own limit, so "99999999999" clamps to INT_MAX here.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Beside the executable first, where a portable folder keeps it; an
// installed program's player keeps it in their own configuration folder.
std::string ResolvePath(const char* fileName) {
  // Any name with a directory part is used exactly as given.
  if (PathFromUtf8(fileName).has_parent_path()) return fileName;
  if (!chosenFolder.empty()) return PathUnder(chosenFolder, {fileName});
  const std::string beside = PathUnder(GetExeFolder(), {fileName});
  std::error_code ignored;
  if (std::filesystem::exists(PathFromUtf8(beside), ignored)) return beside;
  // With no player folder, the path beside the executable is returned even though no file exists
  // there.
  if (playerFolder.empty()) return beside;
  return PathUnder(playerFolder, {fileName});
}

}  // namespace

void SetProfileFolder(const std::string& folder) {
  chosenFolder = folder;
}

void SetPlayerProfileFolder(const std::string& folder) {
  playerFolder = folder;
}

int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                          const char* fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return defaultValue;
  Lookup lookup{section, key, std::nullopt};
  // A file that cannot be opened answers -1; parse errors on single lines
  // only skip those lines.
  if (ini_parse(ResolvePath(fileName).c_str(), Match, &lookup) == -1) return defaultValue;
  return lookup.value ? ToInt(*lookup.value) : defaultValue;
}
