#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/GameFiles.h"
#include "tests/common/TestFolder.h"
#include "tests/common/UserFolderVariables.h"

namespace fs = std::filesystem;

namespace {

const char* kShipped = "Shipped\r\n3\r\n0\r\n0\r\n0\r\n";

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
// A game folder: pictures, and the shipped score file when asked.
void LayContent(const fs::path& folder, bool withDat) {
  fs::create_directories(folder / "cg");
  if (withDat) Write(folder / "dat" / "my.dat", kShipped);
}

// The same path written with the system's own separators: Windows gives
// some back with backslashes and the game adds "/dat/..." to others.
std::string Normal(const std::string& path) {
  return fs::path(path).lexically_normal().string();
}

bool Writable(const std::string&) {
  return true;
}
bool ReadOnly(const std::string&) {
  return false;
}

// Each case starts from an empty folder with the player's home and data
// folder inside it.
class GameFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTestFolder("mofron-files");
#ifndef _WIN32
    setenv("HOME", (root_ / "home").c_str(), 1);
#endif
    SetDataHome(root_ / "xdg");
  }
  void TearDown() override {
    UseGameFiles(std::nullopt);
    fs::remove_all(root_);
  }
  // Locates from exe below the root and makes that the program's choice.
  GameFiles Use(const std::string& exe, FolderWritableCheck canWrite) {
    fs::create_directories(root_ / exe);
    GameFiles files = LocateGameFiles(At(exe), canWrite);
    UseGameFiles(files);
    return files;
  }
  std::string At(const std::string& below) const {
    return Normal((root_ / below).string());
  }

  fs::path root_;
};

struct LocationCase {
  const char* name;
  const char* exe;      // the executable's folder, below the root
  const char* content;  // where cg/ and dat/ are laid, below the root
  bool withDat;         // whether that folder has dat/ with the shipped file
  bool exeWritable;
  bool xdgDataHome;        // false: XDG_DATA_HOME unset, HOME decides
  const char* dataFolder;  // expected, below the root
  const char* scoreFile;   // expected, below the root
  bool scoreExists;        // the score file is there after the lookup
};

const LocationCase kLocations[] = {
    {"BuildTree", "build/game", "build/game", true, true, true,  //
     "build/game", "build/game/dat/my.dat", true},
    {"Installed", "usr/games", "usr/share/games/mofron", true, false, true,
     "usr/share/games/mofron", "xdg/mofron/my.dat", true},
    {"InstalledInWritablePrefix", "opt/p/games", "opt/p/share/games/mofron", true, true, true,
     "opt/p/share/games/mofron", "xdg/mofron/my.dat", true},
    {"InstalledWithoutXdgDataHome", "usr/games", "usr/share/games/mofron", true, false, false,
     "usr/share/games/mofron", "home/.local/share/mofron/my.dat", true},
    {"ReadOnlyPortableFolder", "cdrom/mofron", "cdrom/mofron", true, false, true, "cdrom/mofron",
     "xdg/mofron/my.dat", true},
    {"PortableFolderWithoutDat", "portable", "portable", false, true, true,  //
     "portable", "xdg/mofron/my.dat", false},
    {"NoContentAnywhere", "bare", nullptr, false, true, true,  //
     "bare", "xdg/mofron/my.dat", false},
};

TEST_F(GameFilesTest, ContentAndScoreFileAreFoundWhereTheLayoutPutsThem) {
  for (const LocationCase& c : kLocations) {
    SCOPED_TRACE(c.name);
    if (!c.xdgDataHome && !kDataHomeFallsBackBelowHome) continue;
    fs::remove_all(root_);
    if (c.content) LayContent(root_ / c.content, c.withDat);
    if (!c.xdgDataHome) UnsetDataHome();
    Use(c.exe, c.exeWritable ? Writable : ReadOnly);
    SetDataHome(root_ / "xdg");

    EXPECT_EQ(Normal(GameDataFolder()), At(c.dataFolder));
    EXPECT_EQ(Normal(PlayerFilePath("/dat/my.dat")), At(c.scoreFile));
    EXPECT_EQ(fs::exists(root_ / c.scoreFile), c.scoreExists);
    // Nothing is made in the player's folder unless the score lives there.
    const bool madeInXdg = std::string(c.scoreFile).rfind("xdg/", 0) == 0 && c.scoreExists;
    EXPECT_EQ(fs::exists(root_ / "xdg"), madeInXdg);
    if (c.scoreExists) {
      EXPECT_EQ(Bytes(root_ / c.scoreFile), kShipped);
    }
    if (c.withDat) {
      EXPECT_EQ(Bytes(root_ / c.content / "dat" / "my.dat"), kShipped);
    }
    EXPECT_FALSE(fs::exists(root_ / "xdg" / "mofron" / "my.dat.new"));
  }
}

TEST_F(GameFilesTest, ThePlayersOwnScoreIsNeverReplacedByTheShippedOne) {
  LayContent(root_ / "usr/share/games/mofron", true);
  Write(root_ / "xdg/mofron/my.dat", "Player\r\n41\r\n1\r\n0\r\n0\r\n");
  Use("usr/games", Writable);
  EXPECT_EQ(Normal(PlayerFilePath("/dat/my.dat")), At("xdg/mofron/my.dat"));
  EXPECT_EQ(Bytes(root_ / "xdg/mofron/my.dat"), "Player\r\n41\r\n1\r\n0\r\n0\r\n");
}

// A data folder that cannot be made leaves the path to the caller, whose
// own read or write then reports it; nothing is thrown here.
TEST_F(GameFilesTest, AUserFolderThatCannotBeMadeStillGivesThePath) {
  LayContent(root_ / "usr/share/games/mofron", true);
  Write(root_ / "not-a-folder", "x");
  SetDataHome(root_ / "not-a-folder");
  Use("usr/games", ReadOnly);
  std::string path;
  EXPECT_NO_THROW(path = PlayerFilePath("/dat/my.dat"));
  EXPECT_EQ(Normal(path), At("not-a-folder/mofron/my.dat"));
  EXPECT_EQ(Bytes(root_ / "not-a-folder"), "x");
}

}  // namespace
