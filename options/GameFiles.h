#pragma once
// Where the game's files lie. A folder beside the executable that holds the
// game's content (the build tree, a copied portable folder) is used as it is.
// An installed program reads its content from the data folder installed with
// it, found relative to the executable so that any prefix works, and keeps
// what the player's play writes in the player's own data folder: the
// installed tree is never written.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

struct GameFiles {
  // Holds cg/ and dat/; no trailing separator.
  std::string dataFolder;
  // True when the player's files stay at their place in the data folder;
  // otherwise they live in playerFolder under their bare names.
  bool playerFilesInDataFolder = true;
  std::string playerFolder;
};

// Below the executable's parent folder, as Debian lays out games:
// PREFIX/games/mofron reads PREFIX/share/games/mofron.
inline constexpr const char* kInstalledDataFolder = "share/games/mofron";

using FolderWritableCheck = bool (*)(const std::string& folder);
bool FolderCanBeWritten(const std::string& folder);

// Looks at the disk once: content beside the executable (cg/ or dat/) wins,
// else the installed data folder, else the executable's folder all the same
// (so that errors name the files the player would look for). The player's
// files stay beside the executable only when it holds dat/ and dat/ itself
// can be written (a file is replaced inside it); otherwise they go to the
// user data folder.
GameFiles LocateGameFiles(const std::string& exeFolder,
                          FolderWritableCheck canWrite = FolderCanBeWritten);

// Chosen once at start-up by the back end. Unset (the default, and what
// tests get), everything lies beside the executable.
void UseGameFiles(const std::optional<GameFiles>& files);
std::string GameDataFolder();

// The full path of a file the player's play writes, given by the parts of
// its place below the data folder ({"dat", "my.dat"}) and named with the
// system's own separator. In the player's own folder, where it goes by its
// last part alone, the first use creates it from the shipped file at that place, so that a new
// player starts from the shipped content; a shipped file that is missing
// or cannot be copied leaves nothing, and the caller's own read or write
// then reports the path.
std::string PlayerFilePath(std::initializer_list<std::string_view> partsBelowData);
