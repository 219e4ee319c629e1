// The running game's window, raised for a second start of the same player.
#include <windows.h>

#include "platform/win32/Native.h"

namespace {

struct Search {
  DWORD processId;
  HWND found;
};

// A message box of the game is owned by its main window, which is owned by
// none.
BOOL CALLBACK TakeMainWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.processId || !IsWindowVisible(window) ||
      GetWindow(window, GW_OWNER) != nullptr)
    return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

bool BringNativeProcessWindowToFront(long processId) {
  Search search{static_cast<DWORD>(processId), nullptr};
  EnumWindows(TakeMainWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return false;
  // Asynchronous, so that a game that does not answer cannot hold this
  // start up.
  if (IsIconic(search.found)) ShowWindowAsync(search.found, SW_RESTORE);
  // A start from the desktop may take the foreground, and hands it on.
  return SetForegroundWindow(GetLastActivePopup(search.found)) != FALSE;
}
