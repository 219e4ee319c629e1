// The GUI thread waits for window messages and for wakes from other
// threads at once; a wake is a message to the thread itself.
#include <windows.h>
// After <windows.h>, which it needs.
#include <mmsystem.h>

#include <utility>

#include "platform/win32/Native.h"
#include "platform/win32/NativeInternal.h"

namespace {

constexpr UINT kWakeMessage = WM_APP + 1;
DWORD guiThread = 0;
void (*sessionEnd)() = nullptr;
std::exception_ptr windowProcedureException;

}  // namespace

void NativeStartEvents() {
  guiThread = GetCurrentThreadId();
  // Timers as fine as a millisecond, so that the clock and the sound's pump
  // keep their pace.
  timeBeginPeriod(1);
  MSG message;
  // Gives the thread its queue before any other thread posts to it.
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

std::uint32_t NativeNowMs() {
  return timeGetTime();
}

void NativeWaitForEvents(std::uint32_t timeoutMs) {
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.hwnd == nullptr) continue;  // a wake, or a stray thread message
    TranslateMessage(&message);
    DispatchMessageW(&message);
    RethrowWindowProcedureException();
  }
}

void KeepWindowProcedureException(std::exception_ptr error) {
  if (!windowProcedureException) windowProcedureException = error;
}

void RethrowWindowProcedureException() {
  if (!windowProcedureException) return;
  std::exception_ptr error = nullptr;
  std::swap(error, windowProcedureException);
  std::rethrow_exception(error);
}

void NativeWake() {
  if (guiThread != 0) PostThreadMessageW(guiThread, kWakeMessage, 0, 0);
}

void SetNativeSessionEndHandler(void (*handler)()) {
  sessionEnd = handler;
}

// Called by the window procedure.
void NativeEndSession() {
  if (sessionEnd) sessionEnd();
}
