#pragma once
// Shared among the files of the Windows back end that include <windows.h>.
#include <windows.h>

// The window procedure's share of the session's end (NativeEvents.cpp).
void NativeEndSession();
// The main window, for dialogs to be owned by and centred on; may be null.
HWND NativeMainWindowHandle();

// The DPI of the monitor a window is on (the system's without a window), a
// system metric and a window's frame at a DPI (NativeDpi.cpp).
UINT NativeWindowDpi(HWND window);
int NativeSystemMetric(int index, UINT dpi);
void NativeAdjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// The executable's icon (its first icon group) at a size in pixels, the
// transparent mascot; null in a program without one (NativeIcons.cpp).
HICON LoadNativeIcon(int size);
