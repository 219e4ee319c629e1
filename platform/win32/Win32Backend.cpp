// Puts every platform service on the Windows API, for the real program.
#include "platform/win32/Win32Backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Backend.h"
#include "platform/classes/Application.h"
#include "platform/system/files/OneGameLock.h"
#include "platform/system/files/SystemFiles.h"
#include "platform/system/messages/Events.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/module/Module.h"
#include "platform/win32/Native.h"

namespace {

// Logging off or shutting down ends the program as SIGTERM does on Linux:
// the score is saved and no dialog waits.
void EndSession() {
  Application.EndSession();
}

std::string ExeFolder() {
  std::string exe;
  std::uint32_t error = 0;
  if (!SystemExecutablePath(exe, error)) return ".";
  return Utf8FromPath(PathFromUtf8(exe).parent_path());
}

// Under a window being moved, or its system menu, Windows runs its own
// loop; from there the game's loop is run one pass at a time. An error is
// reported as the game's loop reports it, and never leaves the window
// procedure that runs the pass.
void ModalLoopPass() {
  try {
    ProcessMessages();
  } catch (...) {
    Application.HandleException(&Application);
  }
}

}  // namespace

void UseSystemBackend() {
  NativeStartEvents();
  SetNativeSessionEndHandler(EndSession);
  SetNativeModalLoopPass(ModalLoopPass);
  SetEventOps({NativeNowMs, NativeWaitForEvents, NativeWake});
  SetExeFolder(ExeFolder());
  UseWin32Screen();
  UseWin32Dialogs();
  UseWin32Media();
  UseWin32WaveOut();
}

void ShutDownSystemBackend(int) {
  NativeMusicClose();
}

// Where the system's file locks are there, a second start ends at once; the
// running window is not looked for here.
void EndIfAnotherGameRuns(const std::string& lockFile) {
  const OneGameLock lock = TakeOneGameLock(lockFile);
  if (lock.taken) return;
  std::fprintf(stderr, "The game is already running (process %ld).\n", lock.holder);
  // Nothing of this start needs saving, and the back end's threads are
  // running already: the process ends here without unwinding them.
  std::fflush(stderr);
  std::_Exit(EXIT_SUCCESS);
}
