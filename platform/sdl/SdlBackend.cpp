#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Backend.h"
#include "platform/classes/Exception.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDisplayLoss.h"
#include "platform/sdl/SdlHangUp.h"
#include "platform/sdl/SdlLateWakeUps.h"
#include "platform/sdl/SdlMedia.h"
#include "platform/sdl/SdlOutput.h"
#include "platform/sdl/SdlVideoDriver.h"
#include "platform/sdl/SdlWindows.h"
#include "platform/system/media/WaveOut.h"
#include "platform/system/module/Module.h"

void UseSdlBackend() {
  AskServerForShortBuffers();
  // The windows are drawn in software and blitted: X11's own framebuffer is
  // far quicker to set up and cheaper per frame than one through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL_QUIT then means only that the program is ended from outside (SDL
  // turns SIGTERM and SIGINT into it); the windows' close boxes have their
  // own path through the form's close.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  IgnoreLateWakeUps();
  StartSdlVideo();
  EndOnHangUp();
  EndProcessOnDisplayLoss();
  if (char* base = SDL_GetBasePath()) {
    SetExeFolder(base);
    SDL_free(base);
  }
  UseSdlEvents();
  UseSdlScreen();
  UseSdlDialogs();
  UseSdlMedia();
  UseSdlWaveOut();
}

void ShutDownSdlBackend(int status) {
  ShutDownSdlMedia();
  if (SdlOutputsClosed(3000)) return SDL_Quit();
  // A close that a busy or stuck sound server holds up still runs on a
  // thread of its own, inside SDL and under the back end's locks. SDL's
  // audio shutdown would close that device again and wait for ever, and the
  // static destructors would take from under it what it still uses: the
  // process ends here, like a killed one, once what it printed is out. The
  // score file is written whole at closing and needs nothing more.
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  std::fflush(nullptr);
  std::_Exit(status);
}

void UseSystemBackend() {
  UseSdlBackend();
}

void ShutDownSystemBackend(int status) {
  ShutDownSdlBackend(status);
}
