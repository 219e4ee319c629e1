// Prints the text of the message box on the screen (a visible dialog of
// class #32770 with a text) in UTF-8 and ends with 0; ends with 1 when no
// box shows one within ten seconds. The Windows end-to-end scripts build it
// with mingw-w64 and run it under Wine beside the game: X does not know a
// message box's text.
#include <windows.h>

#include <string>

namespace {

std::wstring found;

bool IsClass(HWND window, const wchar_t* name) {
  wchar_t className[64] = L"";
  GetClassNameW(window, className, 64);
  return lstrcmpiW(className, name) == 0;
}

BOOL CALLBACK TakeText(HWND child, LPARAM) {
  if (!IsClass(child, L"Static")) return TRUE;
  wchar_t text[4096] = L"";
  if (GetWindowTextW(child, text, 4096) == 0) return TRUE;  // the icon
  found = text;
  return FALSE;
}

BOOL CALLBACK LookInBox(HWND window, LPARAM) {
  if (IsClass(window, L"#32770") && IsWindowVisible(window)) EnumChildWindows(window, TakeText, 0);
  return found.empty();
}

}  // namespace

int wmain() {
  for (int i = 0; i < 100 && found.empty(); ++i) {
    EnumWindows(LookInBox, 0);
    if (found.empty()) Sleep(100);
  }
  if (found.empty()) return 1;
  const int size = WideCharToMultiByte(CP_UTF8, 0, found.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, found.c_str(), -1, text.data(), size, nullptr, nullptr);
  text.back() = '\n';
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
  return 0;
}
