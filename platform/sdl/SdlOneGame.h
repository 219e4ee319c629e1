#pragma once
// One game per player at a time, held by a lock on lockFile. Call once the
// video system has started (to reach the desktop): when another game of the same player runs, its
// window is brought to the front where the desktop allows it, one line on
// standard error says so, and this process ends with status 0.
#include <string>

void EndIfAnotherGameRuns(const std::string& lockFile);
