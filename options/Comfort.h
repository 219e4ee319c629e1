#pragma once
// The game's answers to the windows' comfort questions
// (platform/classes/ComfortOps.h): factors and fullscreen from this run's
// settings, and every change the player makes remembered in settings.ini.
#include "platform/classes/ComfortOps.h"

TComfortOps GameComfortOps();

// The factor the game's window opens at: the saved one, or the display's
// default when none is saved.
int OpeningWindowScale(int saved, const TViewFit& fit);
