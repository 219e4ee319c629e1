#pragma once
// Shared by the portable side of the Windows back end (the files that use
// the platform's stand-in headers, never <windows.h>).

// True while a message box is up: the windows then take no input.
bool Win32DialogUp();

void UseWin32Screen();
void UseWin32Dialogs();
void UseWin32WaveOut();
void UseWin32Media();
