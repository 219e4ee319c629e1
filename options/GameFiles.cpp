/*
 * Decides where the game's data is read from and where the player's own files are kept, and
 * remembers that choice for later path lookups. The data folder is the executable's folder when it
 * has cg or dat, or else the installed data folder if that exists. Player files stay beside the
 * data only when the data folder is the executable's folder and its dat folder is writable. Until
 * UseGameFiles has been called, lookups fall back to the executable's folder and the shipped
 * files.
 */
#include "options/GameFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "options/UserFolders.h"
#include "platform/system/files/PathUnder.h"
#include "platform/system/files/SystemFiles.h"
#include "platform/system/files/WriteFileAtomically.h"
#include "platform/system/module/Module.h"

namespace fs = std::filesystem;

namespace {

std::optional<GameFiles> chosen;

bool IsFolder(const fs::path& path) {
  std::error_code ignored;
  // Any error while reading the path counts as not a folder.
  return fs::is_directory(path, ignored);
}

bool HoldsContent(const fs::path& folder) {
  return IsFolder(folder / "cg") || IsFolder(folder / "dat");
}

std::string InstalledDataFolder(const fs::path& exeFolder) {
  return Utf8FromPath((exeFolder.parent_path() / kInstalledDataFolder).lexically_normal());
}

// A half-copied file must never pass for the player's: the copy replaces
// the file whole (platform/system/files/WriteFileAtomically.h).
void CopyShippedFile(const fs::path& shipped, const fs::path& target) {
  std::error_code error;
  // Each failure returns without copying, and PlayerFilePath still hands out the player's path.
  if (!fs::is_regular_file(shipped, error)) return;
  std::ifstream in(shipped, std::ios::binary);
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (in.bad()) return;
  fs::create_directories(target.parent_path(), error);
  if (!error) WriteFileAtomically(Utf8FromPath(target), bytes);
}

}  // namespace

bool FolderCanBeWritten(const std::string& folder) {
  return SystemFolderWritable(folder);
}

GameFiles LocateGameFiles(const std::string& exeFolder, FolderWritableCheck canWrite) {
  GameFiles files;
  const fs::path exe = PathFromUtf8(exeFolder);
  files.dataFolder = exeFolder;
  if (!HoldsContent(exe)) {
    std::string installed = InstalledDataFolder(exe);
    // If neither folder holds content, the executable's folder stays the data folder.
    if (IsFolder(PathFromUtf8(installed))) files.dataFolder = installed;
  }
  // The score file is replaced inside dat/: that folder, not the
  // executable's, decides whether it can stay there.
  files.playerFilesInDataFolder =
      files.dataFolder == exeFolder && IsFolder(exe / "dat") && canWrite(Utf8FromPath(exe / "dat"));
  if (!files.playerFilesInDataFolder) files.playerFolder = Utf8FromPath(UserDataFolder());
  return files;
}

void UseGameFiles(const std::optional<GameFiles>& files) {
  chosen = files;
  // Clearing the choice passes an empty folder.
  SetDataFolder(files ? files->dataFolder : "");
}

std::string GameDataFolder() {
  return chosen ? chosen->dataFolder : GetExeFolder();
}

std::string PlayerFilePath(std::initializer_list<std::string_view> partsBelowData) {
  const std::string shipped = PathUnder(GameDataFolder(), partsBelowData);
  if (!chosen || chosen->playerFilesInDataFolder || partsBelowData.size() == 0) return shipped;
  // Only the last part is kept, so the player folder is flat: dat/x and other/x both map to x
  // there.
  const std::string own = PathUnder(chosen->playerFolder, {*std::prev(partsBelowData.end())});
  std::error_code error;
  // The shipped file is copied only when the player's copy is missing, so an existing player file
  // is never overwritten. An error from the check skips the copy.
  if (!fs::exists(PathFromUtf8(own), error) && !error)
    CopyShippedFile(PathFromUtf8(shipped), PathFromUtf8(own));
  return own;
}
