// The game's answers to the window's comfort questions: the factor a window
// opens at on the display it finds, and Ctrl+0.
#include <gtest/gtest.h>

#include <filesystem>

#include "options/Comfort.h"
#include "options/PlayerSettings.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// The game's client area and its window's frame.
TViewFit On(int usableWidth, int usableHeight) {
  return {403, 304, 6, 25, usableWidth, usableHeight};
}

TEST(OpeningWindowScaleTest, ASavedFactorIsLoweredToWhatFitsTheDisplay) {
  struct Case {
    const char* name;
    int saved, usableWidth, usableHeight, scale;
  };
  const Case cases[] = {
      {"large screen keeps 4", 4, 3840, 2120, 4},
      {"just fits at 4: 1618 x 1241", 4, 1618, 1241, 4},
      {"one pixel too narrow", 4, 1617, 1241, 3},
      {"one pixel too low", 4, 1618, 1240, 3},
      {"undocked laptop", 4, 1366, 728, 2},  // 3 would be 937 high
      {"small screen", 3, 800, 570, 1},
      {"smaller than factor 1 still 1", 2, 300, 200, 1},
      {"a smaller saved factor stays", 2, 3840, 2120, 2},
      {"nothing known of the display", 3, 0, 0, 3},
      {"auto: two thirds of the desktop", 0, 1920, 1040, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OpeningWindowScale(c.saved, On(c.usableWidth, c.usableHeight)), c.scale) << c.name;
}

class ComfortTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = FreshTestFolder("comfort"); }
  void TearDown() override {
    StartPlayerSettings({}, {}, {});
    fs::remove_all(folder_);
  }
  fs::path File() const { return folder_ / "settings.ini"; }
  fs::path folder_;
};

// Opening lower on a smaller display changes nothing remembered; Ctrl+0
// returns to the display's size and remembers "auto".
TEST_F(ComfortTest, OpeningLowerKeepsTheSavedFactorAndCtrlZeroSavesAuto) {
  WriteBytes(File(), "[window]\nscale=4\n");
  StartPlayerSettings(File(), {4, false, false, 100}, {4, false, false, 100});
  const TComfortOps ops = GameComfortOps();
  EXPECT_EQ(ops.OpeningScale(On(1366, 728)), 2);
  EXPECT_EQ(CurrentPlayerSettings().Scale, 4);
  EXPECT_EQ(ReadBytes(File()), "[window]\nscale=4\n");

  EXPECT_EQ(ops.ChangeScale(2, TScaleStep::Automatic, On(2560, 1400)), 2);
  EXPECT_EQ(ops.ChangeScale(2, TScaleStep::Automatic, On(2560, 1440)), 3);
  EXPECT_EQ(CurrentPlayerSettings().Scale, 0);
  EXPECT_EQ(ReadBytes(File()), "[window]\nscale=auto\n");
}

}  // namespace
