// The control for the planted DLL: a program that imports winmm at start,
// as Windows then looks for it beside the program first.
#include <windows.h>
// After <windows.h>, which it needs.
#include <mmsystem.h>

#include <cstdio>

int main() {
  std::printf("%lu\n", static_cast<unsigned long>(timeGetTime()));
  return 0;
}
