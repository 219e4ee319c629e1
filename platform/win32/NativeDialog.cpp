// Message boxes on a thread of their own. MessageBoxW runs its own modal
// loop until it is answered; on the GUI thread that loop would dispatch
// window messages but never run the program's timers, its posted messages
// or the sound's pump. On a thread of its own the box blocks only that
// thread: the GUI thread keeps running the program's loop, while the box,
// owned by the main window, keeps the player's input away from it.
#include <atomic>
#include <thread>

#include "platform/win32/Native.h"
#include "platform/win32/NativeInternal.h"
#include "platform/win32/WideText.h"

struct NativeMessageBox {
  std::thread thread;
  std::atomic<bool> dismissed{false};
  std::atomic<HWND> box{nullptr};
  // Set when MessageBoxW has returned.
  HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

namespace {

thread_local NativeMessageBox* opening = nullptr;
thread_local HHOOK centringHook = nullptr;

// Centres the box on the main window as it first shows, and notes its
// handle so that the program can dismiss it.
LRESULT CALLBACK CentreOnMainWindow(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && opening != nullptr && opening->box == nullptr) {
    HWND box = reinterpret_cast<HWND>(wParam);
    opening->box = box;
    RECT owner{}, self{};
    HWND main = NativeMainWindowHandle();
    if (main != nullptr && GetWindowRect(main, &owner) && GetWindowRect(box, &self)) {
      const int x = owner.left + ((owner.right - owner.left) - (self.right - self.left)) / 2;
      const int y = owner.top + ((owner.bottom - owner.top) - (self.bottom - self.top)) / 2;
      SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return CallNextHookEx(centringHook, code, wParam, lParam);
}

void Run(NativeMessageBox* state, HWND owner, bool error, std::wstring caption, std::wstring text) {
  opening = state;
  centringHook = SetWindowsHookExW(WH_CBT, CentreOnMainWindow, nullptr, GetCurrentThreadId());
  const UINT icon = error ? MB_ICONERROR : MB_ICONINFORMATION;
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | icon | MB_SETFOREGROUND);
  if (centringHook) UnhookWindowsHookEx(centringHook);
  state->dismissed = true;
  SetEvent(state->ended);
  NativeWake();
}

}  // namespace

NativeMessageBox* OpenNativeMessageBox(bool error, const std::string& caption,
                                       const std::string& text) {
  auto* box = new NativeMessageBox;
  box->thread = std::thread(Run, box, NativeMainWindowHandle(), error, WideFromUtf8(caption),
                            WideFromUtf8(text));
  return box;
}

bool NativeMessageBoxDismissed(NativeMessageBox* box) {
  return box->dismissed;
}

// Waits while dispatching: the box, owned by the main window, sends it
// messages as it comes and goes (disabling and enabling it, activation)
// and waits for their answers, which a plain sleep here would never give.
void CloseNativeMessageBox(NativeMessageBox* box) {
  constexpr DWORD kRetryMs = 50;
  while (!box->dismissed) {
    if (HWND shown = box->box) PostMessageW(shown, WM_COMMAND, IDOK, 0);
    MsgWaitForMultipleObjectsEx(box->ended ? 1 : 0, &box->ended, kRetryMs, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    NativeDispatchMessages();
  }
  box->thread.join();
  if (box->ended) CloseHandle(box->ended);
  delete box;
}
