// What only Windows has: paths with backslashes and characters outside the
// system's code page, a rename that will not replace a file unless asked,
// files held open by someone else, and %APPDATA% for the player's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "game/ScoreFile.h"
#include "options/GameFiles.h"
#include "platform/system/files/SystemFiles.h"
#include "platform/system/files/WriteFileAtomically.h"
#include "platform/system/module/ModuleFileName.h"
#include "platform/system/module/Profile.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/TestFolder.h"
#include "tests/common/UserFolderVariables.h"
#include "windows/HeldFile.h"

namespace fs = std::filesystem;

namespace {

const char* kShipped = "Shipped\r\n3\r\n0\r\n0\r\n0\r\n";
// "Game folder" in Japanese, with a space: no single-byte code page holds it.
const char* kJapaneseFolder =
    "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 \xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80";

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class WindowsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTestFolder("mofron-windows");
    wchar_t* old = _wgetenv(L"APPDATA");
    oldAppData_ = old != nullptr ? old : L"";
  }
  void TearDown() override {
    UseGameFiles(std::nullopt);
    _wputenv_s(L"APPDATA", oldAppData_.c_str());
    fs::remove_all(root_);
  }
  // The Japanese folder below the root, as the platform's UTF-8 names it.
  fs::path Japanese() const { return root_ / PathFromUtf8(kJapaneseFolder); }
  std::string Utf8(const fs::path& path) const { return Utf8FromPath(path.lexically_normal()); }

  fs::path root_;
  std::wstring oldAppData_;
};

TEST_F(WindowsFilesTest, ScoreFileRoundTripsThroughAJapaneseFolderWithBackslashes) {
  fs::create_directories(Japanese());
  const std::string path = Utf8(Japanese() / "my.dat");
  ASSERT_NE(path.find('\\'), std::string::npos);
  tmy record{"\xE3\x82\x82\xE3\x81\xB5", 12, 1, 7, 2};  // a name in kana
  WriteScoreFile(path, record);
  EXPECT_EQ(Bytes(Japanese() / "my.dat"), FormatScoreFile(record));
  tmy read{};
  ReadScoreFile(path, read);
  EXPECT_EQ(read.name, record.name);
  EXPECT_EQ(read.hi, 12);
  EXPECT_EQ(read.miss, 2);
}

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(Utf8FromPath(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(WindowsFilesTest, ReplacingAnExistingFileLeavesOnlyTheNewBytes) {
  const fs::path target = root_ / "my.dat";
  std::ofstream(target, std::ios::binary) << "old old old old old";
  EXPECT_FALSE(WriteFileAtomically(Utf8(target), "new"));
  EXPECT_EQ(Bytes(target), "new");
  EXPECT_EQ(Names(root_), std::vector<std::string>{"my.dat"}) << "nothing left beside it";
}

// Another program holding the file without sharing its deletion keeps the
// rename from replacing it: the failure names the step, the old bytes stay.
TEST_F(WindowsFilesTest, AFileHeldOpenIsNotReplacedAndKeepsItsBytes) {
  const fs::path target = root_ / "held.dat";
  std::ofstream(target, std::ios::binary) << "kept";
  std::optional<TReplaceFailure> failure;
  {
    HeldFile held(target);
    ASSERT_TRUE(held.IsHeld());
    failure = WriteFileAtomically(Utf8(target), "lost");
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, TReplaceFailure::Rename);
  EXPECT_FALSE(failure->reason.empty());
  EXPECT_EQ(Bytes(target), "kept");
  EXPECT_EQ(Names(root_), std::vector<std::string>{"held.dat"}) << "nothing left beside it";
}

// A hold that passes within the retry's time (a virus scanner reading the
// new score) costs the save nothing: the rename is tried again and the
// file gets the new bytes.
TEST_F(WindowsFilesTest, AFileHeldForAMomentIsReplacedOnceItIsLetGo) {
  const fs::path target = root_ / "my.dat";
  std::ofstream(target, std::ios::binary) << "old best";
  std::optional<HeldFile> held(std::in_place, target);
  ASSERT_TRUE(held->IsHeld());
  std::thread letGo([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    held.reset();
  });
  const std::optional<TReplaceFailure> failure = WriteFileAtomically(Utf8(target), "new best");
  letGo.join();
  EXPECT_FALSE(failure) << failure->reason;
  EXPECT_EQ(Bytes(target), "new best");
  EXPECT_EQ(Names(root_), std::vector<std::string>{"my.dat"}) << "nothing left beside it";
}

// A score file marked read-only in a folder that can be written would fail
// every save there: it is kept in %APPDATA%\mofron as for a read-only
// folder, starting from the player's own score.
TEST_F(WindowsFilesTest, AReadOnlyScoreFileSendsTheScoreToAppData) {
  const fs::path exe = root_ / "portable";
  fs::create_directories(exe / "dat");
  const fs::path shipped = exe / "dat" / "my.dat";
  std::ofstream(shipped, std::ios::binary) << "Mine\r\n42\r\n1\r\n0\r\n0\r\n";
  fs::permissions(shipped,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_TRUE(SystemRefusesToReplace(Utf8(shipped)));
  const ScopedEnv dataHome(kDataHomeVariable, VariableText(root_ / "appdata"));
  UseGameFiles(LocateGameFiles(Utf8(exe)));
  const std::string score = PlayerFilePath({kScoreFolder, kScoreFileName});
  fs::permissions(shipped, fs::perms::owner_write, fs::perm_options::add);

  EXPECT_EQ(score, Utf8(root_ / "appdata" / "mofron" / "my.dat"));
  EXPECT_EQ(Bytes(score), "Mine\r\n42\r\n1\r\n0\r\n0\r\n");
  tmy record{"Mine", 43, 1, 43, 0};
  WriteScoreFile(score, record);
  EXPECT_EQ(Bytes(root_ / "appdata" / "mofron" / "my.dat"), FormatScoreFile(record));
  EXPECT_EQ(Bytes(shipped), "Mine\r\n42\r\n1\r\n0\r\n0\r\n");
}

// A read-only program folder sends the score to %APPDATA%\mofron, made from
// the shipped file, even when the user's folder has a Japanese name.
TEST_F(WindowsFilesTest, ReadOnlyProgramFolderKeepsTheScoreInAppData) {
  const fs::path exe = root_ / "Program Files" / "mofron";
  fs::create_directories(exe / "cg");
  fs::create_directories(exe / "dat");
  std::ofstream(exe / "dat" / "my.dat", std::ios::binary) << kShipped;
  const ScopedEnv dataHome(kDataHomeVariable, VariableText(Japanese() / "AppData" / "Roaming"));
  UseGameFiles(LocateGameFiles(Utf8(exe), [](const std::string&) { return false; }));

  const std::string score = ScoreFilePath();
  EXPECT_EQ(score, Utf8(Japanese() / "AppData" / "Roaming" / "mofron" / "my.dat"));
  EXPECT_EQ(Bytes(Japanese() / "AppData" / "Roaming" / "mofron" / "my.dat"), kShipped);
  EXPECT_EQ(GameDataFolder(), Utf8(exe));
}

TEST_F(WindowsFilesTest, AWritableProgramFolderKeepsTheScoreBesideTheProgram) {
  const fs::path exe = Japanese();
  fs::create_directories(exe / "dat");
  std::ofstream(exe / "dat" / "my.dat", std::ios::binary) << kShipped;
  const ScopedEnv dataHome(kDataHomeVariable, VariableText(root_ / "appdata"));
  UseGameFiles(LocateGameFiles(Utf8(exe)));
  EXPECT_EQ(ScoreFilePath(), Utf8(exe) + "\\dat\\my.dat");
  EXPECT_FALSE(fs::exists(root_ / "appdata"));
}

TEST_F(WindowsFilesTest, WritabilityIsTriedAndLeavesNothingBehind) {
  fs::create_directories(Japanese());
  EXPECT_TRUE(FolderCanBeWritten(Utf8(Japanese())));
  EXPECT_TRUE(fs::is_empty(Japanese()));
  EXPECT_FALSE(FolderCanBeWritten(Utf8(root_ / "missing")));
}

TEST_F(WindowsFilesTest, SettingsIniIsReadFromAJapaneseFolder) {
  fs::create_directories(Japanese());
  std::ofstream(Japanese() / "MIXER.INI", std::ios::binary) << "[Mixer]\r\nRate=22050\r\n";
  const std::string path = Utf8(Japanese() / "MIXER.INI");
  EXPECT_EQ(GetPrivateProfileIntA("Mixer", "Rate", 0, path.c_str()), 22050);
  EXPECT_EQ(GetPrivateProfileIntA("Mixer", "Absent", 7, path.c_str()), 7);
}

TEST_F(WindowsFilesTest, TheProgramsOwnPathIsTheExecutable) {
  char buffer[1024];
  const std::uint32_t length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  ASSERT_GT(length, 0u);
  const fs::path exe = PathFromUtf8(std::string(buffer, length));
  EXPECT_TRUE(exe.is_absolute());
  EXPECT_EQ(exe.filename(), "windows_tests.exe");
  EXPECT_TRUE(fs::is_regular_file(exe));
}

}  // namespace
