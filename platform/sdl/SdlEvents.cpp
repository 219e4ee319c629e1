#include "platform/classes/Application.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlOutput.h"
#include "platform/sdl/SdlWindows.h"
#include "platform/system/messages/Events.h"
#include "platform/system/messages/WindowMessages.h"

namespace {

Uint32 wakeEvent = static_cast<Uint32>(-1);

std::uint32_t SdlNowMs() {
  return SDL_GetTicks();
}

bool IsKey(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
}

Uint32 WindowOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      return event.window.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_TEXTINPUT:
      return event.text.windowID;
    default:
      return 0;
  }
}

void Translate(const SDL_Event& event) {
  // An output came or went: the outputs' own threads list them again, and
  // look at once whether theirs is among those gone.
  if (event.type == SDL_AUDIODEVICEADDED || event.type == SDL_AUDIODEVICEREMOVED) {
    if (event.adevice.iscapture) return;
    SdlOutputsChanged();
    if (event.type == SDL_AUDIODEVICEREMOVED) WakeSdlOutputs();
    return;
  }
  // A signal from outside (the desktop at logout, Ctrl+C): the program ends
  // now, whatever dialog is up.
  if (event.type == SDL_QUIT) return Application.EndSession();
  // A modal dialog owns the keyboard, wherever the focus lies.
  if (IsKey(event) && InnermostSdlDialog()) return InnermostSdlDialog()->HandleEvent(event);
  if (Uint32 window = WindowOf(event)) {
    if (SdlWindowSink* sink = FindSdlWindowSink(window)) sink->HandleEvent(event);
  }
}

void SdlWaitForEvents(std::uint32_t timeoutMs) {
  SDL_Event event;
  if (!SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs))) return;
  Translate(event);
  while (SDL_PollEvent(&event)) Translate(event);
}

void SdlWake() {
  SDL_Event event{};
  event.type = wakeEvent;
  SDL_PushEvent(&event);
}

}  // namespace

void UseSdlEvents() {
  if (wakeEvent == static_cast<Uint32>(-1)) wakeEvent = SDL_RegisterEvents(1);
  SetEventOps({SdlNowMs, SdlWaitForEvents, SdlWake});
}
