#pragma once
// What the desktop shows of a window besides its content: its title (also
// in the old-style property some task bars and tools still read) and the
// mascot as its icon.
#include <SDL.h>

#include <string>

void SetSdlWindowTitle(SDL_Window* window, const std::string& title);
// The embedded bitmap resource "MAINICON", when the program has one.
void SetSdlWindowIcon(SDL_Window* window);
