#pragma once
// Shared among the files of the Windows back end that include <windows.h>.
#include <windows.h>

// The window procedure's share of the session's end (NativeEvents.cpp).
void NativeEndSession();
// The main window, for dialogs to be owned by and centred on; may be null.
HWND NativeMainWindowHandle();
