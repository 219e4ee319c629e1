/*
 * Keeps the SDL side's shared state: a map from window id to the sink handling its events, a stack
 * of open dialogs, and the main view. Sinks register on creation and unregister before their
 * window is destroyed.
 */
#include "platform/sdl/SdlWindows.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {
// Function-local statics exist on first use, whatever order other files' statics start in.
std::map<Uint32, SdlWindowSink*>& Sinks() {
  static std::map<Uint32, SdlWindowSink*> sinks;
  return sinks;
}
std::vector<SdlWindowSink*>& Dialogs() {
  static std::vector<SdlWindowSink*> dialogs;
  return dialogs;
}
}  // namespace

void RegisterSdlWindow(SDL_Window* window, SdlWindowSink* sink) {
  // A second registration under the same id replaces the first.
  Sinks()[SDL_GetWindowID(window)] = sink;
}

void UnregisterSdlWindow(SDL_Window* window) {
  Sinks().erase(SDL_GetWindowID(window));
}

SdlWindowSink* FindSdlWindowSink(Uint32 windowId) {
  auto found = Sinks().find(windowId);
  return found == Sinks().end() ? nullptr : found->second;
}

void PushSdlDialog(SdlWindowSink* dialog) {
  Dialogs().push_back(dialog);
}
void PopSdlDialog(SdlWindowSink* dialog) {
  // Removes every entry for this dialog, wherever it is in the stack.
  std::erase(Dialogs(), dialog);
}
SdlWindowSink* InnermostSdlDialog() {
  return Dialogs().empty() ? nullptr : Dialogs().back();
}

namespace {
SdlMainView mainView;
}
void SetSdlMainView(const SdlMainView& view) {
  mainView = view;
}
const SdlMainView& GetSdlMainView() {
  return mainView;
}

void PutBitmapOnWindow(SDL_Window* window, const TBitmap& bitmap) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  // No window surface or an empty bitmap draws nothing.
  if (!target || bitmap.Empty()) return;
  // Wraps the bitmap's rows without copying; its pixels are 32 bits with no padding, four bytes a
  // pixel.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<TColor*>(bitmap.Row(0)), bitmap.Width(), bitmap.Height(), 32, bitmap.Width() * 4,
      SDL_PIXELFORMAT_RGB888);
  if (!source) return;
  SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(window);
}
