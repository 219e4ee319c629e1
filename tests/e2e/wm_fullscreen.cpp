// The least of a window manager, for Xvfb, which runs none: it maps and
// configures windows as they ask, and answers the desktop's fullscreen
// request (a _NET_WM_STATE client message adding or removing
// _NET_WM_STATE_FULLSCREEN) by covering the screen with the window and by
// giving it its old place back. As a desktop's does, it keeps a fullscreen
// window above every newly mapped window that is not transient for it (its
// own dialogs go above it). No frames, so windows stay children of the
// root. Runs until the X server goes away.   Usage: wm_fullscreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <map>

namespace {

struct Place {
  int x, y;
  unsigned width, height;
};

void SetStateProperty(Display* display, Window window, Atom state, Atom fullscreen, bool on) {
  if (on)
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fullscreen), 1);
  else
    XDeleteProperty(display, window, state);
}

// A window that is not a fullscreen window's own (transient for it) goes
// below it, whether it was just mapped or asked to be raised.
void KeepFullscreenAbove(Display* display, Window window,
                         const std::map<Window, Place>& fullscreen) {
  Window owner = None;
  XGetTransientForHint(display, window, &owner);
  for (const auto& entry : fullscreen)
    if (entry.first != window && entry.first != owner) XRaiseWindow(display, entry.first);
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "wm_fullscreen: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  std::map<Window, Place> saved;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapRequest) {
      XMapWindow(display, event.xmaprequest.window);
      KeepFullscreenAbove(display, event.xmaprequest.window, saved);
    } else if (event.type == ConfigureRequest) {
      const XConfigureRequestEvent& request = event.xconfigurerequest;
      XWindowChanges changes{
          request.x,     request.y,     request.width, request.height, request.border_width,
          request.above, request.detail};
      XConfigureWindow(display, request.window, request.value_mask, &changes);
      if (request.value_mask & CWStackMode) KeepFullscreenAbove(display, request.window, saved);
    } else if (event.type == ClientMessage && event.xclient.message_type == state) {
      // data.l[0]: 0 remove, 1 add, 2 toggle; l[1] and l[2] the states.
      const XClientMessageEvent& message = event.xclient;
      if (static_cast<Atom>(message.data.l[1]) != fullscreen &&
          static_cast<Atom>(message.data.l[2]) != fullscreen)
        continue;
      const Window window = message.window;
      const bool isOn = saved.count(window) != 0;
      const bool on = message.data.l[0] == 2 ? !isOn : message.data.l[0] == 1;
      if (on && !isOn) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        saved[window] = {attributes.x, attributes.y, static_cast<unsigned>(attributes.width),
                         static_cast<unsigned>(attributes.height)};
        XMoveResizeWindow(display, window, 0, 0, DisplayWidth(display, 0),
                          DisplayHeight(display, 0));
      } else if (!on && isOn) {
        const Place place = saved[window];
        saved.erase(window);
        XMoveResizeWindow(display, window, place.x, place.y, place.width, place.height);
      }
      SetStateProperty(display, window, state, fullscreen, on);
    } else if (event.type == DestroyNotify) {
      saved.erase(event.xdestroywindow.window);
    }
    XFlush(display);
  }
}
