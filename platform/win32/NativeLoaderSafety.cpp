// Windows' own DLLs come from System32 only. A DLL that the program loads
// late (winmm, imported at its first call: cmake/WindowsDelayImports.cmake)
// or that Windows loads for it (sound drivers, the input method) would
// otherwise be looked for in the program's folder first, where anyone may
// have left a file of that name in Downloads or a shared folder.
#include <windows.h>

#include "platform/win32/Native.h"

namespace {

// Before any other constructor of the program, so that nothing is loaded
// the old way first.
__attribute__((constructor(101))) void AtStart() {
  NativeKeepLoaderToSystem32();
}

}  // namespace

void NativeKeepLoaderToSystem32() {
  // Looked up: Windows 7 has it only with its update KB2533623.
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto set = reinterpret_cast<SetDirectories>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (set != nullptr && set(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  // Without it, at least the current folder (a document's, a share's) is
  // taken out of the search.
  SetDllDirectoryW(L"");
}
