// The window shows the picture enlarged, in a window or fullscreen with a
// black border; presses are mapped back to picture pixels before the game
// sees them. Here the back ends' own mapping turns window presses into
// form presses, and the game's real handlers take them at the
// edge pixels of a difference cell and of the result screen's regions, at
// every factor, and must answer exactly as at factor 1.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/HitTest.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/messages/Messages.h"
#include "platform/system/messages/WindowMessages.h"
#include "platform/window/FormView.h"
#include "tests/game/RoundFixture.h"

namespace {

using namespace round_fixture;

// The client area once the window is made (409 x 329 less the frame).
constexpr int kClientWidth = 403, kClientHeight = 304;

// A window of the back end, and where the picture lies in it, worked out
// here by hand so that the back end's own mapping is checked against it.
struct NamedPlacement {
  std::string name;
  TWindowView view;
  TViewPlacement place;
  int outputWidth, outputHeight;
};

NamedPlacement Windowed(int scale) {
  const int width = kClientWidth * scale, height = kClientHeight * scale;
  return {"Window" + std::to_string(scale),
          {width, height, scale, false},
          {scale, 0, 0},
          width,
          height};
}

// The largest factor that fits, centred: (1920 - 3 * 403) / 2 = 355 and so on.
NamedPlacement Fullscreen(int width, int height) {
  const TViewPlacement place =
      width == 1920 ? TViewPlacement{3, 355, 84} : TViewPlacement{7, 509, 16};
  return {"Fullscreen" + std::to_string(width), {width, height, 1, true}, place, width, height};
}

std::vector<NamedPlacement> Placements() {
  return {Windowed(1),           Windowed(2), Windowed(3), Windowed(4), Fullscreen(1920, 1080),
          Fullscreen(3840, 2160)};
}

void PrintTo(const NamedPlacement& p, std::ostream* out) {
  *out << p.name;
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
  // What a back end does with a left press at a window pixel: map
  // it, and post it to the form only when it lies on the picture.
  void PressAtWindowPixel(const NamedPlacement& placement, int x, int y) {
    const std::optional<TFormPress> press =
        MapFormPress(TPressButton::Left, x, y, placement.view, kClientWidth, kClientHeight);
    if (!press) return;
    PostMessageA(Form1->Handle(), press->Message, MK_LBUTTON, MakeMousePos(press->X, press->Y));
    ProcessMessages();
  }
};

// Difference cell edges, at every corner of each edge pixel's block.
class ScaledCellTest : public ScaledPressTest,
                       public ::testing::WithParamInterface<NamedPlacement> {};

TEST_P(ScaledCellTest, EdgesHitOrMissAsAtFactorOne) {
  const TViewPlacement place = GetParam().place;
  struct Case {
    int x, y;
    bool hit;
  };
  // Cell (1, 1) is x 1..66 and 201..266, y 1..74 in picture pixels.
  const Case cases[] = {{1, 1, true},    {66, 74, true},   {201, 1, true},  {266, 74, true},
                        {0, 1, false},   {1, 0, false},    {67, 1, false},  {1, 75, false},
                        {200, 1, false}, {267, 74, false}, {66, 75, false}, {0, 0, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(HitsDifference(c.x, c.y, 1, 1), c.hit) << "the table itself at " << c.x;
    for (auto [wx, wy] : BlockCorners(place, c.x, c.y)) {
      const std::string label = "picture " + std::to_string(c.x) + "," + std::to_string(c.y) +
                                " at window " + std::to_string(wx) + "," + std::to_string(wy);
      WaitingPair(1, 1);
      my.score = 4;
      PressAtWindowPixel(GetParam(), wx, wy);
      EXPECT_EQ(Phase, c.hit ? 100 : 200) << label;
      EXPECT_EQ(my.score, c.hit ? 5 : 4) << label;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Placements, ScaledCellTest, ::testing::ValuesIn(Placements()),
                         [](const auto& info) { return info.param.name; });

enum class Outcome { Nothing, Retry, Quit };

struct RegionCase {
  int x, y;
  Outcome outcome;
};

// A region edge pixel and one corner of its block (0: first, 3: last).
using RegionPress = std::tuple<NamedPlacement, RegionCase, int>;

class ScaledRegionTest : public ScaledPressTest,
                         public ::testing::WithParamInterface<RegionPress> {};

TEST_P(ScaledRegionTest, EdgesChooseAsAtFactorOne) {
  const auto& [placement, c, corner] = GetParam();
  const auto [wx, wy] = BlockCorners(placement.place, c.x, c.y)[corner];
  WaitingPair(1, 1);
  Clock = 0;
  Tick();
  ASSERT_TRUE(GameOver);
  PressAtWindowPixel(placement, wx, wy);
  EXPECT_EQ(GameOver, c.outcome != Outcome::Retry) << "window " << wx << "," << wy;
  EXPECT_EQ(Application.Terminated(), c.outcome == Outcome::Quit) << "window " << wx << "," << wy;
}

std::string RegionPressName(const ::testing::TestParamInfo<RegionPress>& info) {
  const auto& [placement, c, corner] = info.param;
  const char* what[] = {"Nothing", "Retry", "Quit"};
  return placement.name + "_" + what[static_cast<int>(c.outcome)] + "At" + std::to_string(c.x) +
         "x" + std::to_string(c.y) + (corner == 0 ? "_First" : "_Last");
}

INSTANTIATE_TEST_SUITE_P(Placements, ScaledRegionTest,
                         ::testing::Combine(::testing::ValuesIn(Placements()),
                                            ::testing::Values(RegionCase{0, 219, Outcome::Retry},
                                                              RegionCase{56, 253, Outcome::Retry},
                                                              RegionCase{57, 253, Outcome::Nothing},
                                                              RegionCase{56, 254, Outcome::Nothing},
                                                              RegionCase{0, 218, Outcome::Nothing},
                                                              RegionCase{0, 264, Outcome::Quit},
                                                              RegionCase{56, 294, Outcome::Quit},
                                                              RegionCase{0, 295, Outcome::Nothing}),
                                            ::testing::Values(0, 3)),
                         RegionPressName);

// In fullscreen the black border around the picture takes no press, not
// even on the title screen, where any press on the picture area starts a
// game; the picture area's own corner pixels do.
struct BorderPress {
  NamedPlacement placement;
  std::string where;
  int x, y;  // window pixel
  bool startsAGame;
};

void PrintTo(const BorderPress& p, std::ostream* out) {
  *out << p.placement.name << " " << p.where;
}

std::vector<BorderPress> BorderPresses() {
  std::vector<BorderPress> presses;
  for (const NamedPlacement& p : {Fullscreen(1920, 1080), Fullscreen(3840, 2160)}) {
    const TViewPlacement& v = p.place;
    const int right = v.Left + kClientWidth * v.Scale;
    const int bottom = v.Top + kClientHeight * v.Scale;
    const BorderPress border[] = {
        {p, "LeftOfPicture", v.Left - 1, v.Top, false},
        {p, "AbovePicture", v.Left, v.Top - 1, false},
        {p, "RightOfPicture", right, bottom - 1, false},
        {p, "BelowPicture", right - 1, bottom, false},
        {p, "ScreenTopLeft", 0, 0, false},
        {p, "ScreenBottomRight", p.outputWidth - 1, p.outputHeight - 1, false}};
    presses.insert(presses.end(), std::begin(border), std::end(border));
    const auto first = BlockCorners(v, 0, 0), last = BlockCorners(v, 399, 299);
    presses.push_back(
        {p, "PictureAreaFirstPixel", first.front().first, first.front().second, true});
    presses.push_back({p, "PictureAreaLastPixel", last.back().first, last.back().second, true});
  }
  return presses;
}

class ScaledBorderTest : public ScaledPressTest,
                         public ::testing::WithParamInterface<BorderPress> {};

TEST_P(ScaledBorderTest, OnlyThePictureTakesPresses) {
  const BorderPress& p = GetParam();
  ASSERT_GT(p.placement.place.Left, 0);
  ASSERT_GT(p.placement.place.Top, 0);
  ASSERT_FALSE(Form1->Timer1->Enabled());
  PressAtWindowPixel(p.placement, p.x, p.y);
  EXPECT_EQ(Form1->Timer1->Enabled(), p.startsAGame);
  EXPECT_EQ(Clock == 50, p.startsAGame);
}

INSTANTIATE_TEST_SUITE_P(Placements, ScaledBorderTest, ::testing::ValuesIn(BorderPresses()),
                         [](const auto& info) {
                           return info.param.placement.name + "_" + info.param.where;
                         });

}  // namespace
