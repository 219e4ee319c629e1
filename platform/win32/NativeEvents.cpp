// The GUI thread waits for window messages and for wakes from other
// threads at once; a wake is a message to the thread itself.
#include <windows.h>
// After <windows.h>, which it needs.
#include <mmsystem.h>

#include <map>
#include <utility>

#include "platform/win32/Native.h"
#include "platform/win32/NativeInternal.h"

namespace {

constexpr UINT kWakeMessage = WM_APP + 1;
// As often as Windows' timers go: the sound's pump and the title's
// trembling need about this pace.
constexpr UINT kModalPassMs = USER_TIMER_MINIMUM;
DWORD guiThread = 0;
void (*sessionEnd)() = nullptr;
void (*modalLoopPass)() = nullptr;
// Modal loops can nest (a menu's within a move's): the timer stops with the
// outermost.
std::map<HWND, int> modalDepth;
bool inModalPass = false;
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
  NativeDispatchMessages();
}

void NativeDispatchMessages() {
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

void SetNativeModalLoopPass(void (*pass)()) {
  modalLoopPass = pass;
}

void NativeModalLoopEntered(HWND window) {
  if (modalDepth[window]++ == 0) SetTimer(window, kModalPassTimer, kModalPassMs, nullptr);
}

void NativeModalLoopLeft(HWND window) {
  auto found = modalDepth.find(window);
  if (found == modalDepth.end()) return;
  if (--found->second > 0) return;
  modalDepth.erase(found);
  KillTimer(window, kModalPassTimer);
}

// A pass can open a message box and wait in its loop, which dispatches this
// timer again: that nested tick does nothing.
void RunNativeModalLoopPass() {
  if (modalLoopPass == nullptr || inModalPass) return;
  inModalPass = true;
  modalLoopPass();
  inModalPass = false;
}
