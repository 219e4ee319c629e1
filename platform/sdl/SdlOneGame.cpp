#include <SDL.h>

#include <cstring>

#include "platform/Backend.h"

#ifdef MOFRON_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

#ifdef MOFRON_HAVE_X11
long WindowPid(Display* display, Window window, Atom pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count == 1)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// The holder's main window: a top-level window of that process that is no
// dialog. The desktop's list of clients is read where there is one (a
// window manager's frames hide the clients from the root's children).
Window MainWindowOf(Display* display, long pid) {
  const Window root = DefaultRootWindow(display);
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window unused = None, *children = nullptr;
  unsigned count = 0;
  Atom type = None;
  int format = 0;
  unsigned long listed = 0, after = 0;
  unsigned char* list = nullptr;
  const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", False);
  if (XGetWindowProperty(display, root, clients, 0, 4096, False, XA_WINDOW, &type, &format, &listed,
                         &after, &list) == Success &&
      list && format == 32 && listed > 0) {
    children = reinterpret_cast<Window*>(list);
    count = static_cast<unsigned>(listed);
  } else {
    if (list) XFree(list);
    list = nullptr;
    if (!XQueryTree(display, root, &unused, &unused, &children, &count)) return None;
  }
  Window found = None;
  for (unsigned i = 0; i < count && found == None; ++i) {
    // SDL marks every window transient for the root; a dialog is
    // transient for the game's window.
    Window owner = None;
    const bool dialog =
        XGetTransientForHint(display, children[i], &owner) && owner != root && owner != None;
    if (!dialog && WindowPid(display, children[i], pidAtom) == pid) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// Asks the desktop to activate the window (its own rules on focus apply)
// and raises it directly, which is all there is without a window manager.
bool BringToFront(long pid) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Window window = pid ? MainWindowOf(display, pid) : None;
  if (window != None) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // asked for by an application
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XMapRaised(display, window);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return window != None;
}
#else
bool BringToFront(long) {
  return false;
}
#endif

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

bool HandOverToRunningGame(long holder) {
  const bool shown = OnX11() && BringToFront(holder);
  SDL_Quit();
  return shown;
}
