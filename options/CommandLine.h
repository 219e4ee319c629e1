#pragma once
// The program's options. Given on the command line, a setting wins over the
// remembered one for this run only.
#include <optional>
#include <string>
#include <vector>

#include "options/Settings.h"

struct TCommandLine {
  std::optional<int> Scale;
  std::optional<bool> Fullscreen;
  std::optional<bool> Muted;
  std::optional<int> Volume;
  bool Help = false;
  std::string Error;  // one line saying what is wrong; empty when all is well
};

// The arguments after the program's name.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
TPlayerSettings ApplyCommandLine(TPlayerSettings settings, const TCommandLine& line);
std::string UsageText(const std::string& program);

// For the program's entry: parses argv, prints the help or the error with
// the usage, and otherwise puts the remembered settings, overridden by the
// options, in force (PlayerSettings.h). Gives the exit status when the
// program should end at once (0 after --help, 2 after a bad option).
std::optional<int> TakeCommandLine(int argc, char** argv);
