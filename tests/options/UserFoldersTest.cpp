// Where the player's files for this game lie: the XDG folders, and the lock
// that keeps one game per player in the runtime folder, else the data folder.
#include <gtest/gtest.h>

#include "options/UserFolders.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/UserFolderVariables.h"

namespace {

TEST(UserFoldersTest, OneGameLockLivesInTheRuntimeFolderElseTheDataFolder) {
  const std::filesystem::path dataHome = std::filesystem::temp_directory_path() / "player-data";
  ScopedEnv data(kDataHomeVariable, VariableText(dataHome));
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
#ifdef _WIN32
    // Windows has no runtime folder; Wine passes the Unix variable on.
    EXPECT_EQ(OneGameLockFile(), dataHome / "mofron" / "mofron.lock");
#else
    EXPECT_EQ(OneGameLockFile(), std::filesystem::path("/run/user/1000/mofron.lock"));
#endif
  }
  for (const char* unusable : {"", "relative/run"}) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::string(unusable));
    EXPECT_EQ(OneGameLockFile(), dataHome / "mofron" / "mofron.lock")
        << "XDG_RUNTIME_DIR=\"" << unusable << "\"";
  }
  ScopedEnv none("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(OneGameLockFile(), dataHome / "mofron" / "mofron.lock");
}

}  // namespace
