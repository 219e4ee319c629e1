#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <set>

#include "options/GameFiles.h"
#include "tests/common/FileBytes.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/TestFolder.h"
#include "tests/common/UserFolderVariables.h"

namespace fs = std::filesystem;

namespace {

const char* kShipped = "Shipped\r\n3\r\n0\r\n0\r\n0\r\n";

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

// The folders the stub answers "can be written" for, as full paths; any
// other folder cannot.
std::set<fs::path> writableFolders;
bool Listed(const std::string& folder) {
  return writableFolders.count(fs::path(folder).lexically_normal()) != 0;
}

// Each case starts from an empty folder with the player's home and data
// folder inside it.
class GameFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTestFolder("mofron-files");
    home_.emplace("HOME", (root_ / "home").string());
    dataHome_.emplace(kDataHomeVariable, VariableText(root_ / "xdg"));
  }
  void TearDown() override {
    UseGameFiles(std::nullopt);
    fs::remove_all(root_);
  }
  // Locates from exe below the root, where only the given folders below the
  // root can be written, and makes that the program's choice.
  GameFiles Use(const std::string& exe, std::initializer_list<const char*> writable = {}) {
    fs::create_directories(root_ / exe);
    writableFolders.clear();
    for (const char* folder : writable) writableFolders.insert((root_ / folder).lexically_normal());
    GameFiles files = LocateGameFiles((root_ / exe).string(), Listed);
    UseGameFiles(files);
    return files;
  }
  std::string At(const std::string& below) const { return Normal((root_ / below).string()); }
  // Put back as they were after each case.
  std::optional<ScopedEnv> home_, dataHome_;

  fs::path root_;
};

struct LocationCase {
  const char* name;
  const char* exe;         // the executable's folder, below the root
  const char* content;     // where cg/ and dat/ are laid, below the root
  bool withDat;            // whether that folder has dat/ with the shipped file
  const char* writable;    // the folder that can be written, below the root; "" none
  bool xdgDataHome;        // false: XDG_DATA_HOME unset, HOME decides
  const char* dataFolder;  // expected, below the root
  const char* scoreFile;   // expected, below the root
  bool scoreExists;        // the score file is there after the lookup
};

// The player's files stay beside the executable only when dat/, where the
// score file is replaced, can be written; the executable's own folder does
// not decide.
const LocationCase kLocations[] = {
    {"BuildTree", "build/game", "build/game", true, "build/game/dat", true,  //
     "build/game", "build/game/dat/my.dat", true},
    {"Installed", "usr/games", "usr/share/games/mofron", true, "", true,  //
     "usr/share/games/mofron", "xdg/mofron/my.dat", true},
    {"InstalledInWritablePrefix", "opt/p/games", "opt/p/share/games/mofron", true,
     "opt/p/share/games/mofron/dat", true, "opt/p/share/games/mofron", "xdg/mofron/my.dat", true},
    {"InstalledWithoutXdgDataHome", "usr/games", "usr/share/games/mofron", true, "", false,
     "usr/share/games/mofron", "home/.local/share/mofron/my.dat", true},
    {"ReadOnlyPortableFolder", "cdrom/mofron", "cdrom/mofron", true, "", true, "cdrom/mofron",
     "xdg/mofron/my.dat", true},
    {"PortableFolderWithReadOnlyDat", "copy/mofron", "copy/mofron", true, "copy/mofron", true,
     "copy/mofron", "xdg/mofron/my.dat", true},
    {"ReadOnlyPortableFolderWithWritableDat", "shared/mofron", "shared/mofron", true,
     "shared/mofron/dat", true, "shared/mofron", "shared/mofron/dat/my.dat", true},
    {"PortableFolderWithoutDat", "portable", "portable", false, "portable", true,  //
     "portable", "xdg/mofron/my.dat", false},
    {"NoContentAnywhere", "bare", nullptr, false, "bare", true,  //
     "bare", "xdg/mofron/my.dat", false},
};

TEST_F(GameFilesTest, ContentAndScoreFileAreFoundWhereTheLayoutPutsThem) {
  for (const LocationCase& c : kLocations) {
    SCOPED_TRACE(c.name);
    if (!c.xdgDataHome && !kDataHomeFallsBackBelowHome) continue;
    fs::remove_all(root_);
    if (c.content) LayContent(root_ / c.content, c.withDat);
    if (!c.xdgDataHome) dataHome_->Set(std::nullopt);
    Use(c.exe, {c.writable});
    dataHome_->Set(VariableText(root_ / "xdg"));

    EXPECT_EQ(Normal(GameDataFolder()), At(c.dataFolder));
    EXPECT_EQ(Normal(PlayerFilePath({"dat", "my.dat"})), At(c.scoreFile));
    EXPECT_EQ(fs::exists(root_ / c.scoreFile), c.scoreExists);
    // Nothing is made in the player's folder unless the score lives there.
    const bool madeInXdg = std::string(c.scoreFile).rfind("xdg/", 0) == 0 && c.scoreExists;
    EXPECT_EQ(fs::exists(root_ / "xdg"), madeInXdg);
    if (c.scoreExists) {
      EXPECT_EQ(ReadBytes(root_ / c.scoreFile), kShipped);
    }
    if (c.withDat) {
      EXPECT_EQ(ReadBytes(root_ / c.content / "dat" / "my.dat"), kShipped);
    }
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(root_ / "xdg" / "mofron", none))
      EXPECT_EQ(entry.path().filename(), "my.dat") << "left beside the score file";
  }
}

TEST_F(GameFilesTest, ThePlayersOwnScoreIsNeverReplacedByTheShippedOne) {
  LayContent(root_ / "usr/share/games/mofron", true);
  Write(root_ / "xdg/mofron/my.dat", "Player\r\n41\r\n1\r\n0\r\n0\r\n");
  Use("usr/games", {"usr/games", "usr/share/games/mofron/dat"});
  EXPECT_EQ(Normal(PlayerFilePath({"dat", "my.dat"})), At("xdg/mofron/my.dat"));
  EXPECT_EQ(ReadBytes(root_ / "xdg/mofron/my.dat"), "Player\r\n41\r\n1\r\n0\r\n0\r\n");
}

// A data folder that cannot be made leaves the path to the caller, whose
// own read or write then reports it; nothing is thrown here.
TEST_F(GameFilesTest, AUserFolderThatCannotBeMadeStillGivesThePath) {
  LayContent(root_ / "usr/share/games/mofron", true);
  Write(root_ / "not-a-folder", "x");
  dataHome_->Set(VariableText(root_ / "not-a-folder"));
  Use("usr/games");
  std::string path;
  EXPECT_NO_THROW(path = PlayerFilePath({"dat", "my.dat"}));
  EXPECT_EQ(Normal(path), At("not-a-folder/mofron/my.dat"));
  EXPECT_EQ(ReadBytes(root_ / "not-a-folder"), "x");
}

}  // namespace
