// The window shows the picture enlarged, in a window or fullscreen with a
// black border; presses are mapped back to picture pixels before the game
// sees them. Here the game's real handlers take such mapped presses at the
// edge pixels of a difference cell and of the result screen's regions, at
// every factor, and must answer exactly as at factor 1.
#include <string>
#include <vector>

#include "game/HitTest.h"
#include "platform/ViewScale.h"
#include "tests/game/RoundFixture.h"

namespace {

using namespace round_fixture;

// The client area once the window is made (409 x 329 less the frame).
constexpr int kClientWidth = 403, kClientHeight = 304;

struct NamedPlacement {
  std::string name;
  TViewPlacement place;
  int outputWidth, outputHeight;
};

std::vector<NamedPlacement> Placements() {
  std::vector<NamedPlacement> placements;
  for (int scale = 1; scale <= 4; ++scale) {
    const int width = kClientWidth * scale, height = kClientHeight * scale;
    placements.push_back({"window x" + std::to_string(scale),
                          PlaceView(kClientWidth, kClientHeight, width, height, scale), width,
                          height});
  }
  for (auto [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    const int scale = FittingViewScale(kClientWidth, kClientHeight, width, height);
    placements.push_back({"fullscreen " + std::to_string(width),
                          PlaceView(kClientWidth, kClientHeight, width, height, scale), width,
                          height});
  }
  return placements;
}

// The window pixels at the four corners of a picture pixel's block.
std::vector<std::pair<int, int>> BlockCorners(const TViewPlacement& place, int x, int y) {
  const int left = place.Left + x * place.Scale, top = place.Top + y * place.Scale;
  const int last = place.Scale - 1;
  return {{left, top}, {left + last, top}, {left, top + last}, {left + last, top + last}};
}

class ScaledPressTest : public RoundFixture {
 protected:
  void SetUp() override {
    RoundFixture::SetUp();
    ASSERT_EQ(Form1->ClientWidth(), kClientWidth);
    ASSERT_EQ(Form1->ClientHeight(), kClientHeight);
  }

  // What the SDL back end does with a press at a window pixel: map it, and
  // give it to the form only when it lies on the picture.
  void PressAtWindowPixel(const TViewPlacement& place, int x, int y) {
    int pictureX = -1, pictureY = -1;
    if (WindowToPicture(place, kClientWidth, kClientHeight, x, y, pictureX, pictureY))
      Press(pictureX, pictureY);
  }
};

TEST_F(ScaledPressTest, DifferenceCellEdgesHitOrMissAsAtFactorOne) {
  struct Case {
    int x, y;
    bool hit;
  };
  // Cell (1, 1) is x 1..66 and 201..266, y 1..74 in picture pixels.
  const Case cases[] = {{1, 1, true},    {66, 74, true},   {201, 1, true},  {266, 74, true},
                        {0, 1, false},   {1, 0, false},    {67, 1, false},  {1, 75, false},
                        {200, 1, false}, {267, 74, false}, {66, 75, false}, {0, 0, false}};
  for (const NamedPlacement& p : Placements()) {
    for (const Case& c : cases) {
      EXPECT_EQ(HitsDifference(c.x, c.y, 1, 1), c.hit) << "the table itself at " << c.x;
      for (auto [wx, wy] : BlockCorners(p.place, c.x, c.y)) {
        const std::string label = p.name + ": picture " + std::to_string(c.x) + "," +
                                  std::to_string(c.y) + " at window " + std::to_string(wx) + "," +
                                  std::to_string(wy);
        WaitingPair(1, 1);
        my.score = 4;
        PressAtWindowPixel(p.place, wx, wy);
        EXPECT_EQ(Phase, c.hit ? 100 : 200) << label;
        EXPECT_EQ(my.score, c.hit ? 5 : 4) << label;
      }
    }
  }
}

TEST_F(ScaledPressTest, ResultScreenRegionEdgesAsAtFactorOne) {
  enum class Outcome { Nothing, Retry, Quit };
  struct Case {
    int x, y;
    Outcome outcome;
  };
  const Case cases[] = {{0, 219, Outcome::Retry},    {56, 253, Outcome::Retry},
                        {57, 253, Outcome::Nothing}, {56, 254, Outcome::Nothing},
                        {0, 218, Outcome::Nothing},  {0, 264, Outcome::Quit},
                        {56, 294, Outcome::Quit},    {0, 295, Outcome::Nothing}};
  for (const NamedPlacement& p : Placements()) {
    for (const Case& c : cases) {
      const auto corners = BlockCorners(p.place, c.x, c.y);
      // The block's first and last window pixels.
      for (auto [wx, wy] : {corners.front(), corners.back()}) {
        const std::string label = p.name + ": picture " + std::to_string(c.x) + "," +
                                  std::to_string(c.y) + " at window " + std::to_string(wx) + "," +
                                  std::to_string(wy);
        SetUp();
        WaitingPair(1, 1);
        Clock = 0;
        Tick();
        ASSERT_TRUE(GameOver) << label;
        PressAtWindowPixel(p.place, wx, wy);
        EXPECT_EQ(GameOver, c.outcome != Outcome::Retry) << label;
        EXPECT_EQ(Application.Terminated(), c.outcome == Outcome::Quit) << label;
        TearDown();
      }
    }
  }
}

// In fullscreen the black border around the picture takes no press: not
// on the title screen, where any press on the picture starts a game.
TEST_F(ScaledPressTest, PressesOnTheBlackBorderReachNothing) {
  for (const NamedPlacement& p : Placements()) {
    if (p.name.rfind("fullscreen", 0) != 0) continue;
    const int right = p.place.Left + kClientWidth * p.place.Scale;
    const int bottom = p.place.Top + kClientHeight * p.place.Scale;
    ASSERT_GT(p.place.Left, 0) << p.name;
    ASSERT_GT(p.place.Top, 0) << p.name;
    const std::pair<int, int> border[] = {{p.place.Left - 1, p.place.Top},
                                          {p.place.Left, p.place.Top - 1},
                                          {right, bottom - 1},
                                          {right - 1, bottom},
                                          {0, 0},
                                          {p.outputWidth - 1, p.outputHeight - 1}};
    for (auto [wx, wy] : border) {
      SetUp();
      PressAtWindowPixel(p.place, wx, wy);
      EXPECT_FALSE(Form1->Timer1->Enabled()) << p.name << " border " << wx << "," << wy;
      TearDown();
    }
    // Just inside, the picture area's own corners do take it.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{399, 299}}) {
      for (auto [wx, wy] : BlockCorners(p.place, x, y)) {
        SetUp();
        PressAtWindowPixel(p.place, wx, wy);
        EXPECT_TRUE(Form1->Timer1->Enabled()) << p.name << " at " << wx << "," << wy;
        EXPECT_EQ(Clock, 50) << p.name;
        TearDown();
      }
    }
  }
}

}  // namespace
