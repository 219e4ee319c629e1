// A Windows program that holds a file for a while as a virus scanner or a
// backup does: open for reading, others may read it but neither delete nor
// rename it, nor replace it by a rename.
//   win_hold_file FILE MILLISECONDS
// Prints "held" once the file is open, "let go" when it closes it; fails
// when the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: win_hold_file FILE MILLISECONDS\n");
    return 2;
  }
  HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "win_hold_file: %s cannot be opened (error %lu)\n", argv[1],
                 GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::atoi(argv[2])));
  CloseHandle(file);
  std::printf("let go\n");
  return 0;
}
