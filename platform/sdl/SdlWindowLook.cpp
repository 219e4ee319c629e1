#include "platform/sdl/SdlWindowLook.h"

#include <SDL_syswm.h>

#include <cstring>

#include "platform/system/module/Resources.h"

#ifdef MOFRON_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

// SDL writes the title to WM_NAME converted to the locale's character set,
// which under the usual C locale garbles every Japanese character; the
// modern _NET_WM_NAME it writes is right. WM_NAME is set again here as
// UTF8_STRING, which Xlib's readers decode whatever the locale.
void SetLegacyTitle(SDL_Window* window, const std::string& title) {
#ifdef MOFRON_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  char* list[] = {const_cast<char*>(title.c_str())};
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(display, list, 1, XUTF8StringStyle, &property) != Success) return;
  XSetWMName(display, info.info.x11.window, &property);
  XSetWMIconName(display, info.info.x11.window, &property);
  XFree(property.value);
  XFlush(display);
#else
  (void)window;
  (void)title;
#endif
}

}  // namespace

void SetSdlWindowTitle(SDL_Window* window, const std::string& title) {
  SDL_SetWindowTitle(window, title.c_str());
  SetLegacyTitle(window, title);
}

void SetSdlWindowIcon(SDL_Window* window) {
  HRSRC found = FindResourceA(HInstance, "MAINICON", "BITMAP");
  if (!found) return;
  const void* bytes = LockResource(LoadResource(HInstance, found));
  SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(SizeofResource(HInstance, found)));
  SDL_Surface* icon = stream ? SDL_LoadBMP_RW(stream, 1) : nullptr;
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
