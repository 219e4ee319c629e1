#pragma once
// The real program's back end, the one this system has: SDL2 on Linux
// (platform/sdl/), the Windows API on Windows (platform/win32/). Either puts
// every platform service on itself, or raises ENoDisplay.
#include <string>

#include "platform/classes/Exception.h"

// No display could be opened; the message is the whole line to print.
class ENoDisplay : public Exception {
 public:
  using Exception::Exception;
};

void UseSystemBackend();
// Ends the back end; the program then returns `status`. Where a thread of
// the back end may still be running (a sound device's close that a stuck
// sound server holds up), the process ends here instead, with `status`,
// once standard output and error are flushed: the static destructors must
// not run under that thread.
void ShutDownSystemBackend(int status);

// One game per player at a time, held by a lock on lockFile. When another
// game of the same player runs, its window is brought to the front where the
// desktop allows it, one line on standard error says so, and this process
// ends with status 0.
void EndIfAnotherGameRuns(const std::string& lockFile);
