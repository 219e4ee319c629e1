/*
 * Holds the executable's folder, which defaults to ".", and an optional data folder; an empty data
 * folder falls back to the executable's folder.
 */
#include "platform/system/module/Module.h"

namespace {
std::string& Folder() {
  static std::string folder = ".";
  return folder;
}
std::string dataFolder;
}  // namespace

void SetExeFolder(const std::string& folder) {
  std::string trimmed = folder;
  // Trailing separators are removed, but a lone "/" stays because at least one character is kept.
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
    trimmed.pop_back();
  Folder() = trimmed;
}

const std::string& GetExeFolder() {
  return Folder();
}

void SetDataFolder(const std::string& folder) {
  dataFolder = folder;
}

std::string GetDataFolder() {
  return dataFolder.empty() ? Folder() : dataFolder;
}
