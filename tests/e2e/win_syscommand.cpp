// Posts the game's window a system command, as its title bar or the
// keyboard would, for the end-to-end scripts under Wine:
//   win_syscommand.exe move   the keyboard's Move (the window then moves
//                             with the arrow keys until Return or Escape)
//   win_syscommand.exe menu   the system menu, as Alt+Space opens it
// Exit status 0 once posted; 1 without the game's window or a known command.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) return std::fprintf(stderr, "usage: win_syscommand move|menu\n"), 1;
  WPARAM command = 0;
  LPARAM key = 0;
  if (std::strcmp(argv[1], "move") == 0) {
    command = SC_MOVE;
  } else if (std::strcmp(argv[1], "menu") == 0) {
    command = SC_KEYMENU;
    key = ' ';
  } else {
    return std::fprintf(stderr, "win_syscommand: unknown command %s\n", argv[1]), 1;
  }
  HWND window = FindWindowW(L"MofronWindow", nullptr);
  if (window == nullptr) return std::fprintf(stderr, "win_syscommand: no game window\n"), 1;
  if (!PostMessageW(window, WM_SYSCOMMAND, command, key))
    return std::fprintf(stderr, "win_syscommand: not posted (%lu)\n", GetLastError()), 1;
  return 0;
}
