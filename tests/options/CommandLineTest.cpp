/*
 * Checks how program arguments turn into settings. ParseCommandLine reads the argument list into a
 * TCommandLine holding a Help flag and Error text, and ApplyCommandLine lays the options it found
 * over a given TPlayerSettings. UsageText is checked for naming each option. Settings read as
 * scale, fullscreen, muted and volume.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/CommandLine.h"

namespace {

TEST(CommandLineTest, OptionsAndTheirErrors) {
  struct Case {
    std::vector<std::string> arguments;
    TPlayerSettings expected;  // over the defaults
    bool help;
    std::string error;  // empty: none
  };
  // Defaults, used both as the base and as the expected value wherever options cancel out or an
  // error stops the case.
  const TPlayerSettings d;
  // A later option overrides an earlier one, so "--mute --unmute" ends at the defaults. Flags take
  // no "=value". A bare word counts as an unknown option. Help stays set even when an error
  // follows it.
  const Case cases[] = {
      {{}, d, false, ""},
      {{"--scale", "3"}, {3, false, false, 100}, false, ""},
      {{"--scale=4"}, {4, false, false, 100}, false, ""},
      {{"--fullscreen", "--mute", "--volume", "40"}, {0, true, true, 40}, false, ""},
      {{"--volume=0", "--scale", "1"}, {1, false, false, 0}, false, ""},
      {{"--mute", "--unmute"}, d, false, ""},
      {{"--fullscreen", "--window"}, d, false, ""},
      {{"--help"}, d, true, ""},
      {{"-h"}, d, true, ""},
      {{"--scale", "5"}, d, false, "--scale takes a whole number from 1 to 4, not \"5\""},
      {{"--scale", "0"}, d, false, "--scale takes a whole number from 1 to 4, not \"0\""},
      {{"--scale=-1"}, d, false, "--scale takes a whole number from 1 to 4, not \"-1\""},
      {{"--scale"}, d, false, "--scale needs a number from 1 to 4"},
      {{"--volume", "101"}, d, false, "--volume takes a whole number from 0 to 100, not \"101\""},
      {{"--volume", "loud"}, d, false, "--volume takes a whole number from 0 to 100, not \"loud\""},
      {{"--volume="}, d, false, "--volume takes a whole number from 0 to 100, not \"\""},
      {{"--volume"}, d, false, "--volume needs a number from 0 to 100"},
      {{"--fullscreen=1"}, d, false, "unknown option \"--fullscreen=1\""},
      {{"--scales", "2"}, d, false, "unknown option \"--scales\""},
      {{"game.ini"}, d, false, "unknown option \"game.ini\""},
      {{"--help", "--bogus"}, d, true, "unknown option \"--bogus\""},
  };
  for (const Case& c : cases) {
    std::string label;
    // Joins the arguments with spaces so a failing case names its command line.
    for (const std::string& argument : c.arguments) label += argument + " ";
    const TCommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.Error, c.error) << label;
    EXPECT_EQ(line.Help, c.help) << label;
    // Settings are checked only when parsing succeeded.
    if (c.error.empty()) {
      EXPECT_EQ(ApplyCommandLine({}, line), c.expected) << label;
    }
  }
}

// Only what was given replaces what was remembered.
TEST(CommandLineTest, GivenOptionsWinOverRememberedSettings) {
  // "--window" clears fullscreen and "--volume 20" replaces 60, while scale 2 and muted stay,
  // giving {2, false, true, 20}.
  const TPlayerSettings remembered{2, true, true, 60};
  EXPECT_EQ(ApplyCommandLine(remembered, ParseCommandLine({})), remembered);
  EXPECT_EQ(ApplyCommandLine(remembered, ParseCommandLine({"--volume", "20", "--window"})),
            (TPlayerSettings{2, false, true, 20}));
  EXPECT_EQ(ApplyCommandLine(remembered, ParseCommandLine({"--unmute", "--scale", "1"})),
            (TPlayerSettings{1, true, false, 60}));
}

TEST(CommandLineTest, UsageNamesEveryOption) {
  // The program name given appears in the usage line, and the settings file is named too.
  const std::string usage = UsageText("mofron");
  for (const char* option : {"Usage: mofron", "--scale N", "--fullscreen", "--window", "--mute",
                             "--unmute", "--volume N", "--help", "settings.ini"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
