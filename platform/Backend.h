#pragma once
// The real program's back end, the one this system has: SDL2 on Linux
// (platform/sdl/), the Windows API on Windows (platform/win32/). Either puts
// every platform service on itself, or raises ENoDisplay.
#include "platform/classes/Exception.h"

// No display could be opened; the message is the whole line to print.
class ENoDisplay : public Exception {
 public:
  using Exception::Exception;
};

void UseSystemBackend();
void ShutDownSystemBackend();
