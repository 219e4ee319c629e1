#pragma once
// The keys that change how the game is shown and heard, whatever screen it
// is on: F11 fullscreen, Ctrl with + or - the window's size, M mute, and
// - or + the volume.
#include <SDL.h>

enum class TComfortAction { None, ToggleFullscreen, Larger, Smaller, ToggleMute, Louder, Quieter };

TComfortAction ComfortKeyAction(const SDL_KeyboardEvent& event);
