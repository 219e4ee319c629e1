#pragma once
// Starts SDL's video system on a driver that shows windows to a person.
#include "platform/Backend.h"

// Tries the drivers with windows on a screen (X11, Wayland) in SDL's own
// order of preference, or only the one the user names in SDL_VIDEODRIVER.
// Raises ENoDisplay when none starts: left to itself SDL settles for an
// off-screen driver, and the game would run on with nobody to see it.
void StartSdlVideo();
