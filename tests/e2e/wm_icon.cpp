// Prints the icons an X window offers the desktop (_NET_WM_ICON, as title
// bars and task bars read them), one line each: width, height, and the
// alpha of the top-left corner pixel and of the centre pixel.
// Usage: wm_icon WINDOW-ID
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "wm_icon: cannot open the display\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  // Format 32 comes as longs, whatever their size.
  if (XGetWindowProperty(display, window, icon, 0, 1 << 22, False, XA_CARDINAL, &type, &format,
                         &count, &left, &data) != Success ||
      format != 32 || data == nullptr) {
    std::fprintf(stderr, "wm_icon: the window has no icon\n");
    XCloseDisplay(display);
    return 1;
  }
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  for (unsigned long at = 0; at + 2 <= count;) {
    const unsigned long width = values[at], height = values[at + 1];
    if (width == 0 || height == 0 || at + 2 + width * height > count) break;
    const unsigned long* pixels = values + at + 2;
    const unsigned long centre = pixels[(height / 2) * width + width / 2];
    std::printf("%lu %lu %lu %lu\n", width, height, (pixels[0] >> 24) & 0xFF,
                (centre >> 24) & 0xFF);
    at += 2 + width * height;
  }
  XFree(data);
  XCloseDisplay(display);
  return 0;
}
