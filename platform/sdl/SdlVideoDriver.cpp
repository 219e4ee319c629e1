/*
 * Starts SDL's video and event systems on a driver that puts windows on a screen. A driver named
 * in SDL_VIDEODRIVER is the only one tried; otherwise SDL's list is walked in order, skipping
 * drivers that show no windows, and each failure's message is collected for the ENoDisplay raised
 * when none starts.
 */
#include "platform/sdl/SdlVideoDriver.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

bool Set(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value;
}

// Wayland's client library needs one of these to find a compositor, and
// complains on standard error when it has neither; X11's fails quietly.
bool ShowsWindows(const char* driver) {
  if (std::strcmp(driver, "x11") == 0) return true;
  return std::strcmp(driver, "wayland") == 0 && (Set("WAYLAND_DISPLAY") || Set("XDG_RUNTIME_DIR"));
}

[[noreturn]] void NoDisplay(const std::string& reason) {
  throw ENoDisplay("Cannot open a display: " + reason);
}

}  // namespace

void StartSdlVideo() {
  // SDL reads the variable itself, so no hint is set here.
  if (Set("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(kSubsystems) != 0) NoDisplay(SDL_GetError());
    return;
  }
  std::string reasons;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!driver || !ShowsWindows(driver)) continue;
    // The hint pins SDL to this one driver for the next init.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(kSubsystems) == 0) return;
    reasons += (reasons.empty() ? "" : ", ") + std::string(SDL_GetError());
  }
  // The hint is cleared so no failed driver stays pinned before the exception leaves.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  NoDisplay(reasons.empty() ? "this SDL has no driver for X11 or Wayland" : reasons);
}
