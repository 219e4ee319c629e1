// A DLL planted beside a program under the name of one of Windows' own: if
// it is ever loaded, it leaves a file "planted-dll.loaded" beside itself
// (its own name is the one it was asked for by, in whatever case). It exports timeGetTime, so that
// a program that imports winmm at start (the control case) loads it and runs.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {
HINSTANCE self;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  self = instance;
  char path[MAX_PATH + 32];
  const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  char* name = path + length;
  while (name > path && name[-1] != '\\') --name;
  lstrcpyA(name, "planted-dll.loaded");
  HANDLE marker = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  return TRUE;
}

extern "C" __declspec(dllexport) DWORD WINAPI timeGetTime() {
  return 42;
}
