// Presses and releases mouse button 1 where the pointer is, through the X
// test extension, and prints when the press reached the X server: the wall
// clock (seconds since the epoch) just before it was sent and just after
// the server had taken it. The connection is made first, so the program's
// own start-up, slow on a busy machine, is not part of the window.
//   timed_press   prints "BEFORE AFTER"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <ctime>

static double Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "timed_press: cannot open the display\n");
    return 1;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "timed_press: the X server has no test extension\n");
    return 1;
  }
  XSync(display, False);
  double before = Now();
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  double after = Now();
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  std::printf("%.6f %.6f\n", before, after);
  return 0;
}
