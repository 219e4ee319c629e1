#pragma once
// The game's answers to the windows' comfort questions
// (platform/classes/ComfortOps.h): factors and fullscreen from this run's
// settings, and every change the player makes remembered in settings.ini.
#include "platform/classes/ComfortOps.h"

TComfortOps GameComfortOps();

// The factor the game's window opens at: the display's default when none
// is saved; else the saved one, lowered to the largest at which the window
// fits the display's usable area (a smaller screen than the one it was
// chosen on), never below 1. The saved value itself stays, for the larger
// screen.
int OpeningWindowScale(int saved, const TViewFit& fit);
