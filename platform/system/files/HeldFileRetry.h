#pragma once
// Another program may hold a file open for a moment: a virus scanner, the
// search indexer, OneDrive or a backup reading it just after it changed.
// Replacing the file then fails though nothing is wrong, so such a failure
// is tried again for about two seconds before it counts.
#include <functional>
#include <string>

// How long the pauses between tries add up to, at most.
inline constexpr int kHeldFileRetryMs = 2000;

// One try: empty when done, else the system's words; held says whether the
// failure is one that another program's hold on the file causes.
using HeldFileAttempt = std::function<std::string(bool& held)>;
// Waits the milliseconds given.
using HeldFilePause = std::function<void(int ms)>;

// Tries until done, until a failure that is not a hold, or until the pauses
// have added up to kHeldFileRetryMs (they grow from 10 ms to 200 ms, so a
// short hold costs little and a long one is not tried a hundred times).
// Returns the last try's answer.
std::string RetryWhileHeld(const HeldFileAttempt& attempt, const HeldFilePause& pause);

// The pause above on the real clock.
void SleepMs(int ms);
