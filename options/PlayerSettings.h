#pragma once
// The comfort settings in force for this run, and the ones remembered in
// the settings file. A change made while playing takes effect at once and
// is remembered; options given on the command line are not, unless the
// player changes that setting again.
#include <filesystem>
#include <functional>

#include "options/Settings.h"

// Until this is called (tests, the virtual back end) the defaults hold and
// nothing is written.
void StartPlayerSettings(const std::filesystem::path& file, const TPlayerSettings& remembered,
                         const TPlayerSettings& forThisRun);
const TPlayerSettings& CurrentPlayerSettings();
// Runs the change on this run's settings and on the remembered ones (for
// the fields it changes), writes the file and sets the sound level.
void ChangePlayerSettings(const std::function<void(TPlayerSettings&)>& change);
