// Per-monitor DPI on every Windows the program runs on: the functions that
// take a DPI came with Windows 10 1607; before them the system's DPI stands
// for every monitor.
#include <windows.h>

#include "platform/win32/NativeInternal.h"

namespace {

constexpr UINT kDefaultDpi = 96;

template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  FARPROC found = user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
  // Through the one function type a cast between function types is quiet.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

UINT NativeWindowDpi(HWND window) {
  using GetDpiForWindowType = UINT(WINAPI*)(HWND);
  static const auto forWindow = User32Function<GetDpiForWindowType>("GetDpiForWindow");
  const UINT dpi = forWindow != nullptr && window != nullptr ? forWindow(window) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

int NativeSystemMetric(int index, UINT dpi) {
  using GetSystemMetricsForDpiType = int(WINAPI*)(int, UINT);
  static const auto forDpi = User32Function<GetSystemMetricsForDpiType>("GetSystemMetricsForDpi");
  if (forDpi != nullptr) return forDpi(index, dpi);
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

void NativeAdjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
  using AdjustWindowRectExForDpiType = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto forDpi =
      User32Function<AdjustWindowRectExForDpiType>("AdjustWindowRectExForDpi");
  const RECT client = rect;
  if (forDpi != nullptr && forDpi(&rect, style, FALSE, exStyle, dpi)) return;
  rect = client;
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}
