#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "options/PlayerSettings.h"
#include "options/Settings.h"
#include "options/VolumeSteps.h"
#include "platform/system/media/SoundLevel.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestFolder.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = FreshTestFolder("mofron-settings"); }
  void TearDown() override {
    StartPlayerSettings({}, {}, {});
    fs::remove_all(folder_);
  }
  fs::path File() const { return folder_ / "settings.ini"; }
  void Write(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
  fs::path folder_;
};

// Whatever the file holds, reading it never fails: what cannot be read, or
// lies out of range, keeps its default, and the good lines still count.
TEST_F(SettingsTest, DamagedOrOutOfRangeValuesGiveDefaults) {
  const TPlayerSettings defaults;
  struct Case {
    const char* name;
    std::string bytes;
    TPlayerSettings expected;
  };
  const Case cases[] = {
      {"empty", "", defaults},
      {"garbage", std::string("\x00\xff\x13garbage\n[[[\n=\n", 17), defaults},
      {"no section", "scale=3\nvolume=40\n", defaults},
      {"scale too large", "[window]\nscale=5\n", defaults},
      {"scale zero", "[window]\nscale=0\n", defaults},
      {"scale negative", "[window]\nscale=-2\n", defaults},
      {"scale with text", "[window]\nscale=2x\n", defaults},
      {"scale huge", "[window]\nscale=99999999999999999999\n", defaults},
      {"volume too large", "[sound]\nvolume=101\n", defaults},
      {"volume negative", "[sound]\nvolume=-1\n", defaults},
      {"volume empty", "[sound]\nvolume=\n", defaults},
      {"mute not a yes or no", "[sound]\nmute=maybe\n", defaults},
      {"fullscreen not a yes or no", "[window]\nfullscreen=2\n", defaults},
      {"all good",
       "[window]\nscale=3\nfullscreen=1\n[sound]\nmute=yes\nvolume=40\n",
       {3, true, true, 40}},
      {"CRLF line ends and spaces",
       "[window]\r\nscale = 2\r\n[sound]\r\nvolume = 0\r\n",
       {2, false, false, 0}},
      {"one bad line among good ones",
       "[window]\nscale=2\nfullscreen=on\n[sound]\nmute=perhaps\nvolume=60\n",
       {2, true, false, 60}},
      {"unknown keys and sections",
       "[colour]\nscale=3\n[sound]\nbass=11\nvolume=80\n",
       {0, false, false, 80}},
      {"auto after a number", "[window]\nscale=3\nscale=AUTO\n", {0, false, false, 100}},
      {"auto before a number", "[window]\nscale=auto\nscale=2\n", {2, false, false, 100}},
      {"a line that is no key",
       "[sound]\nvolume=20\nthis is not ini\nmute=1\n",
       {0, false, true, 20}},
  };
  for (const Case& c : cases) {
    Write(c.bytes);
    EXPECT_EQ(ReadSettingsFile(File()), c.expected) << c.name;
  }
  fs::remove(File());
  EXPECT_EQ(ReadSettingsFile(File()), defaults) << "missing file";
  EXPECT_EQ(ReadSettingsFile(folder_), defaults) << "a folder in place of the file";
}

TEST_F(SettingsTest, WrittenSettingsReadBackAndLeaveNoTemporaryFile) {
  const fs::path file = folder_ / "new" / "deeper" / "settings.ini";
  for (const TPlayerSettings& settings :
       {TPlayerSettings{4, true, true, 0}, TPlayerSettings{0, false, false, 100},
        TPlayerSettings{1, false, true, 60}}) {
    ASSERT_TRUE(WriteSettingsFile(file, settings));
    EXPECT_EQ(ReadSettingsFile(file), settings);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  // A file where the folder should be: nothing can be written, and nothing
  // is left behind.
  Write("x");
  EXPECT_FALSE(WriteSettingsFile(File() / "settings.ini", {}));
  EXPECT_EQ(ReadBytes(File()), "x");
}

TEST_F(SettingsTest, VolumeStepsStayWithinRange) {
  struct Case {
    int volume, up, down;
  };
  const Case cases[] = {{0, 20, 0},     {20, 40, 0}, {35, 40, 20}, {80, 100, 60},
                        {100, 100, 80}, {1, 20, 0},  {99, 100, 80}};
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeStepUp(c.volume), c.up) << c.volume;
    EXPECT_EQ(VolumeStepDown(c.volume), c.down) << c.volume;
  }
}

// A change while playing is remembered; an option given for this run only
// is not, unless the player changes that very setting.
TEST_F(SettingsTest, ChangesAreRememberedButOptionsForThisRunAreNot) {
  const std::string saved = "[window]\nscale=2\n[sound]\nmute=1\nvolume=60\n";
  Write(saved);
  const TPlayerSettings remembered = ReadSettingsFile(File());
  ASSERT_EQ(remembered, (TPlayerSettings{2, false, true, 60}));
  const TPlayerSettings forThisRun{4, false, false, 60};  // --scale 4 --unmute
  StartPlayerSettings(File(), remembered, forThisRun);
  EXPECT_EQ(SoundGain256(), 92) << "unmuted from the start, 60 % by the square law";
  EXPECT_EQ(ReadBytes(File()), saved) << "nothing is written before a change";

  ChangePlayerSettings([](TPlayerSettings& s) { s.Volume = 40; });
  EXPECT_EQ(CurrentPlayerSettings(), (TPlayerSettings{4, false, false, 40}));
  EXPECT_EQ(ReadSettingsFile(File()), (TPlayerSettings{2, false, true, 40}));

  ChangePlayerSettings([](TPlayerSettings& s) { s.Muted = true; });
  EXPECT_EQ(SoundGain256(), 0);
  ChangePlayerSettings([](TPlayerSettings& s) { s.Muted = false; });
  EXPECT_EQ(ReadSettingsFile(File()), (TPlayerSettings{2, false, false, 40}));
  EXPECT_EQ(SoundGain256(), 41) << "40 % by the square law";
}

// Writing back keeps every line the player or another program put in the
// file and changes only the values of the keys given; a key or section the
// file lacks is added at the end of its section or of the file.
TEST_F(SettingsTest, WritingBackKeepsEveryOtherLine) {
  struct Case {
    const char* name;
    std::string before;
    TSettingsChoice which;
    TPlayerSettings settings;
    std::string after;
  };
  const TSettingsChoice volume{false, false, false, true};
  const TSettingsChoice scale{true, false, false, false};
  const TSettingsChoice muteAndScale{true, false, true, false};
  const Case cases[] = {
      {"no file yet: every key",
       "",
       {},
       {3, true, false, 80},
       "[window]\nscale=3\nfullscreen=1\n\n[sound]\nmute=0\nvolume=80\n"},
      {"comments, unknown keys and order kept",
       "; mine\n[sound]\nbass = 11 ; loud\nvolume = 40 ; quiet at night\n[window]\nscale=2\n",
       volume,
       {4, true, true, 60},
       "; mine\n[sound]\nbass = 11 ; loud\nvolume = 60 ; quiet at night\n[window]\nscale=2\n"},
      {"CRLF and case of names kept",
       "[Window]\r\nScale=4\r\n",
       scale,
       {0, false, false, 100},
       "[Window]\r\nScale=auto\r\n"},
      {"a key the section lacks goes at its end",
       "[window]\nfullscreen=0\n\n[sound]\nvolume=20\n",
       muteAndScale,
       {2, true, true, 20},
       "[window]\nfullscreen=0\nscale=2\n\n[sound]\nvolume=20\nmute=1\n"},
      {"a section the file lacks goes at its end",
       "[colour]\nhue=3",
       volume,
       {0, false, false, 100},
       "[colour]\nhue=3\n\n[sound]\nvolume=100\n"},
      {"a key outside its section is not it",
       "volume=5\n[sound]\n",
       volume,
       {0, false, false, 40},
       "volume=5\n[sound]\nvolume=40\n"},
      {"a damaged line stays",
       "[sound]\n\x01garbage\n=\nvolume=x\n",
       volume,
       {0, false, false, 0},
       "[sound]\n\x01garbage\n=\nvolume=0\n"},
  };
  for (const Case& c : cases) {
    fs::remove(File());
    if (!c.before.empty()) Write(c.before);
    ASSERT_TRUE(WriteSettingsFile(File(), c.settings, c.which)) << c.name;
    EXPECT_EQ(ReadBytes(File()), c.after) << c.name;
  }
}

// The player edited the file while the game ran: a change made in the game
// afterwards keeps their edit, and writes only what the player changed in
// this run (not the settings read at start-up, nor options given for it).
TEST_F(SettingsTest, EditsMadeWhileTheGameRanSurviveAChange) {
  Write("[window]\nscale=2\n[sound]\nvolume=60\n");
  StartPlayerSettings(File(), ReadSettingsFile(File()), {4, false, true, 60});  // --mute
  ChangePlayerSettings([](TPlayerSettings& s) { s.Scale = 3; });
  Write("# my own\n[window]\nscale=3\n[sound]\nvolume=10\n");
  ChangePlayerSettings([](TPlayerSettings& s) { s.Fullscreen = true; });
  EXPECT_EQ(ReadBytes(File()), "# my own\n[window]\nscale=3\nfullscreen=1\n[sound]\nvolume=10\n");
}

}  // namespace
