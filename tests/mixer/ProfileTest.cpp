/*
 * Checks the GetPrivateProfileIntA replacement that the mixer reads its settings through. The
 * parameterised cases write MIXER.INI into a fresh folder chosen with SetProfileFolder, or write
 * nothing at all. Each compares the value read with the one expected, always asking with a default
 * of 42. Two more tests cover a path that names a folder and the search order for a bare file name
 * when no folder is chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/system/module/Module.h"
#include "platform/system/module/Profile.h"
#include "tests/common/TestFolder.h"
#include "tests/common/UserFolderVariables.h"

namespace {

struct ProfileCase {
  const char* name;
  const char* ini;  // null: no file at all
  const char* section;
  const char* key;
  int expected;  // the default asked for is always 42
};

// Section and key match in any case, the first matching key wins even across a repeated section,
// and spaces and a ';' comment are skipped. A value is read from its leading digits, giving 0 when
// there are none, and a missing file, section or key gives the default.
const ProfileCase kCases[] = {
    {"MissingFile", nullptr, "default", "Remix", 42},
    {"MissingSection", "[other]\nRemix=2\n", "default", "Remix", 42},
    {"MissingKey", "[default]\nWaveBlocks=2\n", "default", "Remix", 42},
    {"Plain", "[default]\nRemix=2\n", "default", "Remix", 2},
    {"SectionAndKeyIgnoreCase", "[DeFault]\nREMIX=7\n", "default", "remix", 7},
    {"Negative", "[general]\nWaveOutDevice=-1\n", "general", "WaveOutDevice", -1},
    {"FirstKeyCounts", "[a]\nk=1\nk=2\n[a]\nk=3\n", "a", "k", 1},
    {"SpacesAndComment", "[a]\n  k = 12 ; twelve\n", "a", "k", 12},
    {"LeadingDigitsOnly", "[a]\nk=35kHz\n", "a", "k", 35},
    {"NotANumber", "[a]\nk=abc\n", "a", "k", 0},
    {"KeyWithSpaces", "[not compatible]\nVirtual Wave Out=1\n", "not compatible",
     "virtual wave out", 1},
};

class ProfileTest : public ::testing::TestWithParam<ProfileCase> {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder("mixer-profile");
    SetProfileFolder(folder_.string());
  }
  void TearDown() override {
    SetProfileFolder("");
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_P(ProfileTest, ReadsIntegersOrGivesTheDefault) {
  const ProfileCase& c = GetParam();
  // A null ini leaves the folder empty, which exercises the missing-file path.
  if (c.ini) std::ofstream(folder_ / "MIXER.INI") << c.ini;
  EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, 42, "MIXER.INI"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, PathWithAFolderIsTakenAsGiven) {
  std::filesystem::create_directories(folder_ / "elsewhere");
  std::ofstream(folder_ / "elsewhere" / "my.ini") << "[s]\nk=5\n";
  std::string path = (folder_ / "elsewhere" / "my.ini").string();
  EXPECT_EQ(GetPrivateProfileIntA("s", "k", 0, path.c_str()), 5);
  // A bare name is looked for in the chosen folder, not where the earlier path pointed, so the
  // default 0 comes back.
  EXPECT_EQ(GetPrivateProfileIntA("s", "k", 0, "my.ini"), 0);
}

// Without a chosen folder: beside the executable when the file is there,
// else in the player's configuration folder.
TEST_F(ProfileTest, BareNameIsLookedForBesideTheExecutableThenInTheUsersFolder) {
  // With no folder chosen, the executable and configuration folders are both redirected into the
  // test folder so the search order can be checked in isolation.
  SetProfileFolder("");
  const std::string oldExe = GetExeFolder();
  SetExeFolder((folder_ / "exe").string());
  SetConfigHome(folder_ / "config");
  std::filesystem::create_directories(folder_ / "exe");
  std::filesystem::create_directories(folder_ / "config" / "mofron");

  EXPECT_EQ(GetPrivateProfileIntA("s", "k", 42, "MIXER.INI"), 42) << "in neither";
  std::ofstream(folder_ / "config" / "mofron" / "MIXER.INI") << "[s]\nk=2\n";
  EXPECT_EQ(GetPrivateProfileIntA("s", "k", 42, "MIXER.INI"), 2) << "the user's only";
  std::ofstream(folder_ / "exe" / "MIXER.INI") << "[s]\nk=1\n";
  EXPECT_EQ(GetPrivateProfileIntA("s", "k", 42, "MIXER.INI"), 1) << "beside the executable wins";

  // Puts back the executable folder saved above.
  SetExeFolder(oldExe);
}

}  // namespace
