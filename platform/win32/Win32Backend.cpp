// Puts every platform service on the Windows API, for the real program.
#include "platform/win32/Win32Backend.h"

#include "platform/Backend.h"
#include "platform/classes/Application.h"
#include "platform/system/messages/Events.h"
#include "platform/system/module/Module.h"
#include "platform/win32/Native.h"

namespace {

// Logging off or shutting down ends the program as SIGTERM does on Linux:
// the score is saved and no dialog waits.
void EndSession() {
  Application.EndSession();
}

}  // namespace

void UseSystemBackend() {
  NativeKeepLoaderToSystem32();
  NativeStartEvents();
  SetNativeSessionEndHandler(EndSession);
  SetEventOps({NativeNowMs, NativeWaitForEvents, NativeWake});
  SetExeFolder(NativeExeFolder());
  UseWin32Screen();
  UseWin32Dialogs();
  UseWin32Media();
  UseWin32WaveOut();
}

void ShutDownSystemBackend() {
  NativeMusicClose();
}

bool HandOverToRunningGame(long holder) {
  return holder != 0 && BringNativeProcessWindowToFront(holder);
}
