/*
 * Turns the argument list into a TCommandLine and, for the program's entry, either ends with a
 * status or puts the settings in force. Each argument is tried in turn against help, the two flag
 * pairs and the two numbered options. The first unknown or bad argument records an error and stops
 * the parse. Only the options actually given are laid over the remembered settings.
 */
#include "options/CommandLine.h"

#include <cstdio>
#include <filesystem>

#include "options/PlayerSettings.h"
#include "options/VolumeSteps.h"
#include "options/WindowScale.h"

namespace {

// "--name=value" or "--name value": takes the value and moves past it.
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& index,
               const std::string& name, std::string& value, bool& missing) {
  const std::string& argument = arguments[index];
  // A prefix test: "--scale=3" yields "3" without touching the next argument.
  if (argument.rfind(name + "=", 0) == 0) {
    value = argument.substr(name.size() + 1);
    return true;
  }
  if (argument != name) return false;
  missing = index + 1 >= arguments.size();
  // The following argument is taken whatever it is, so "--scale --mute" reads "--mute" as the
  // number and fails.
  if (!missing) value = arguments[++index];
  return true;
}

bool TakeNumber(const std::vector<std::string>& arguments, std::size_t& index,
                const std::string& name, int low, int high, std::optional<int>& out,
                std::string& error) {
  std::string value;
  bool missing = false;
  if (!TakeValue(arguments, index, name, value, missing)) return false;
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  int number = 0;
  if (missing)
    error = name + " needs a number from " + range;
  else if (!ParseWholeNumber(value, low, high, number))
    error = name + " takes a whole number from " + range + ", not \"" + value + "\"";
  else
    out = number;
  // Returns true whenever the name matched, even with an error. The caller's chain stops here, and
  // the error then ends the loop.
  return true;
}

bool TakeFlag(const std::string& argument, const std::string& on, const std::string& off,
              std::optional<bool>& out) {
  if (argument == on) out = true;
  if (argument == off) out = false;
  // When one argument repeats or contradicts another, the last one wins: "--mute --unmute" leaves
  // the sound on.
  return argument == on || argument == off;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  // Stops at the first error, so later arguments are never examined; --help does not stop the
  // loop.
  for (std::size_t i = 0; i < arguments.size() && line.Error.empty(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      line.Help = true;
    } else if (TakeFlag(argument, "--fullscreen", "--window", line.Fullscreen) ||
               TakeFlag(argument, "--mute", "--unmute", line.Muted) ||
               TakeNumber(arguments, i, "--scale", kMinViewScale, kMaxViewScale, line.Scale,
                          line.Error) ||
               TakeNumber(arguments, i, "--volume", 0, kMaxVolume, line.Volume, line.Error)) {
    } else {
      // Anything not matched, including a bare value, is reported whole.
      line.Error = "unknown option \"" + argument + "\"";
    }
  }
  return line;
}

TPlayerSettings ApplyCommandLine(TPlayerSettings settings, const TCommandLine& line) {
  // Each field is copied only when it was given. The settings arrive by value, so the caller's
  // remembered copy is not changed.
  if (line.Scale) settings.Scale = *line.Scale;
  if (line.Fullscreen) settings.Fullscreen = *line.Fullscreen;
  if (line.Muted) settings.Muted = *line.Muted;
  if (line.Volume) settings.Volume = *line.Volume;
  return settings;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "  --scale N       show the picture N times as large (1 to 4)\n"
         "  --fullscreen    start fullscreen (F11 switches)\n"
         "  --window        start in a window\n"
         "  --mute          start with the sound off (M switches)\n"
         "  --unmute        start with the sound on\n"
         "  --volume N      sound volume in percent (0 to 100; - and + change it)\n"
         "  -h, --help      show this help and end\n"
         "Ctrl and + or - change the size while playing, Ctrl and 0 makes it\n"
         "automatic. Settings changed while playing are remembered in " +
         SettingsFilePath().string() + ".\n";
}

std::optional<int> TakeCommandLine(int argc, char** argv) {
  const std::string program =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "mofron";
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const TCommandLine line = ParseCommandLine(arguments);
  // An error outranks --help, so "--help --bogus" prints the error and exits with 2.
  if (!line.Error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), line.Error.c_str(),
                 UsageText(program).c_str());
    return 2;
  }
  if (line.Help) {
    std::fputs(UsageText(program).c_str(), stdout);
    return 0;
  }
  const std::filesystem::path file = SettingsFilePath();
  const TPlayerSettings remembered = ReadSettingsFile(file);
  // Both sets are passed: the file's settings as read, and the ones in force with the options
  // applied.
  StartPlayerSettings(file, remembered, ApplyCommandLine(remembered, line));
  return std::nullopt;
}
