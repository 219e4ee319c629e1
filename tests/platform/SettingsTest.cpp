/*
 * Checks the player's settings file, how the settings are kept during a run, and the volume steps
 * and gain. Each fixture test works in its own fresh folder. TearDown restarts the player settings
 * with empty arguments before removing that folder, so no test inherits another's state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PlayerSettings.h"
#include "platform/Settings.h"
#include "platform/SoundLevel.h"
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
  // Binary mode writes the bytes exactly as given, so CR LF line ends and zero bytes reach the
  // reader unchanged.
  void Write(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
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
  // Fields run scale, fullscreen, muted, volume. Rows that have no scale line show that the
  // default scale is 0, and that fullscreen and mute default to off. The garbage case gives its
  // length, so the string is not cut at its first zero byte.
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
      {"a line that is no key",
       "[sound]\nvolume=20\nthis is not ini\nmute=1\n",
       {0, false, true, 20}},
  };
  // One file is rewritten for each case, so each read sees only that case's bytes.
  for (const Case& c : cases) {
    Write(c.bytes);
    EXPECT_EQ(ReadSettingsFile(File()), c.expected) << c.name;
  }
  fs::remove(File());
  // A missing file and a folder at the file's path both fall back to the defaults, not to an
  // error.
  EXPECT_EQ(ReadSettingsFile(File()), defaults) << "missing file";
  EXPECT_EQ(ReadSettingsFile(folder_), defaults) << "a folder in place of the file";
}

TEST_F(SettingsTest, WrittenSettingsReadBackAndLeaveNoTemporaryFile) {
  // Two of the folders above the file do not exist yet, so the first write has to create them.
  const fs::path file = folder_ / "new" / "deeper" / "settings.ini";
  for (const TPlayerSettings& settings :
       {TPlayerSettings{4, true, true, 0}, TPlayerSettings{0, false, false, 100},
        TPlayerSettings{1, false, true, 60}}) {
    ASSERT_TRUE(WriteSettingsFile(file, settings));
    EXPECT_EQ(ReadSettingsFile(file), settings);
  }
  // After three writes the folder holds one entry, so no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  // A file where the folder should be: nothing can be written, and nothing
  // is left behind.
  Write("x");
  // File() is now a plain file, so no folder can be made at that path. The write must fail and
  // leave its "x" untouched.
  EXPECT_FALSE(WriteSettingsFile(File() / "settings.ini", {}));
  EXPECT_EQ(Read(File()), "x");
}

TEST_F(SettingsTest, VolumeStepsStayWithinRange) {
  struct Case {
    int volume, up, down;
  };
  // Steps move to the next multiple of 20 and are clamped to 0..100. For example, 35 goes up to 40
  // and down to 20, 1 goes up to 20 and down to 0, and 100 stays at 100.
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
  const TPlayerSettings remembered{2, false, false, 60};
  const TPlayerSettings forThisRun{4, false, true, 60};  // --scale 4 --mute
  StartPlayerSettings(File(), remembered, forThisRun);
  // The mute comes only from this run's options, yet it already silences the gain.
  EXPECT_EQ(SoundGain256(), 0) << "muted from the start";
  EXPECT_FALSE(fs::exists(File())) << "nothing is written before a change";

  ChangePlayerSettings([](TPlayerSettings& s) { s.Volume = 40; });
  // The current settings keep this run's scale and mute and take the new volume. The file keeps
  // the remembered scale and mute and stores only the changed volume.
  EXPECT_EQ(CurrentPlayerSettings(), (TPlayerSettings{4, false, true, 40}));
  EXPECT_EQ(ReadSettingsFile(File()), (TPlayerSettings{2, false, false, 40}));

  ChangePlayerSettings([](TPlayerSettings& s) { s.Muted = false; });
  // Unmuting leaves the file as it was, because the remembered mute was already off.
  EXPECT_EQ(ReadSettingsFile(File()), (TPlayerSettings{2, false, false, 40}));
  // 0.4 squared times 256 is 40.96, which rounds to 41.
  EXPECT_EQ(SoundGain256(), 41) << "40 % by the square law";
  ChangePlayerSettings([](TPlayerSettings& s) { s.Muted = true; });
  // The player has now changed mute itself, so that value is written.
  EXPECT_EQ(ReadSettingsFile(File()), (TPlayerSettings{2, false, true, 40}));
}

TEST(SoundLevelTest, MuteAndVolumeScaleAroundTheMidpoint) {
  struct Case {
    bool muted;
    int volume, gain;
  };
  // Gain is out of 256 and follows the volume squared. For example, 80 gives 0.64 × 256 = 163.84,
  // which becomes 164, and 150 is held at 256.
  const Case levels[] = {{false, 100, 256}, {false, 80, 164}, {false, 50, 64},
                         {false, 0, 0},     {true, 100, 0},   {false, 150, 256}};
  for (const Case& c : levels) {
    SetSoundLevel(c.muted, c.volume);
    EXPECT_EQ(SoundGain256(), c.gain) << c.volume << (c.muted ? " muted" : "");
  }
  // The level is shared state, so it goes back to full for later tests.
  SetSoundLevel(false, 100);

  const std::uint8_t input[] = {0, 1, 64, 127, 128, 129, 192, 254, 255};
  struct Scaled {
    int gain;
    std::uint8_t expected[9];
  };
  // Samples move toward 128 by gain/256. At 128, byte 64 gives 128 − 32 = 96 and byte 192 gives
  // 160.
  const Scaled cases[] = {
      {256, {0, 1, 64, 127, 128, 129, 192, 254, 255}},
      {128, {64, 64, 96, 127, 128, 129, 160, 191, 192}},
      {0, {128, 128, 128, 128, 128, 128, 128, 128, 128}},
  };
  for (const Scaled& c : cases) {
    std::uint8_t samples[9];
    std::copy(std::begin(input), std::end(input), samples);
    ScaleUnsigned8(samples, 9, c.gain);
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(samples[i], c.expected[i]) << "gain " << c.gain << " sample " << int(input[i]);
  }
}

}  // namespace
