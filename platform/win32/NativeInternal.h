#pragma once
// Shared among the files of the Windows back end that include <windows.h>.
#include <windows.h>

#include <exception>

// The window procedure's share of the session's end (NativeEvents.cpp).
void NativeEndSession();
// An exception must never unwind through Windows' own frames (32-bit
// mingw-w64 unwinds with DWARF tables, which do not cross user32): the
// window procedure keeps the first one that would leave it, and the message
// loop throws it again once DispatchMessageW has returned (NativeEvents.cpp).
void KeepWindowProcedureException(std::exception_ptr error);
void RethrowWindowProcedureException();
// The main window, for dialogs to be owned by and centred on; may be null.
HWND NativeMainWindowHandle();
