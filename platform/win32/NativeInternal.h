#pragma once
// Shared among the files of the Windows back end that include <windows.h>.
#include <windows.h>

#include <exception>

// The window procedure's share of the session's end (NativeEvents.cpp).
void NativeEndSession();
// Dispatches every message waiting for the GUI thread's windows (sent ones
// are answered on the way); wakes are dropped.
void NativeDispatchMessages();
// An exception must never unwind through Windows' own frames (32-bit
// mingw-w64 unwinds with DWARF tables, which do not cross user32): the
// window procedure keeps the first one that would leave it, and the message
// loop throws it again once DispatchMessageW has returned (NativeEvents.cpp).
void KeepWindowProcedureException(std::exception_ptr error);
void RethrowWindowProcedureException();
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

// A window's modal loop begins or ends (WM_ENTERSIZEMOVE, WM_ENTERMENULOOP
// and their ends); while one runs, the window's timer kModalPassTimer
// brings RunNativeModalLoopPass round.
constexpr UINT_PTR kModalPassTimer = 1;
void NativeModalLoopEntered(HWND window);
void NativeModalLoopLeft(HWND window);
void RunNativeModalLoopPass();
