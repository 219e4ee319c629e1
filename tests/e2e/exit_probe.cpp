// Loaded into the game with LD_PRELOAD (pulse_stuck_end.sh) to see how the
// process ended: at its start it leaves a line in standard output's buffer
// (fully buffered, the output being a file), which only a flush writes
// out; at a normal exit, after the program's static destructors, it writes
// "destructors ran" into the file EXIT_PROBE_MARK names. A process that ends
// at once (_Exit) after a flush has the line and no mark.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

__attribute__((constructor)) static void AtStart() {
  std::fputs("exit probe: written at the start, out only once flushed\n", stdout);
}

__attribute__((destructor)) static void AtExit() {
  const char* mark = std::getenv("EXIT_PROBE_MARK");
  if (!mark) return;
  int file = open(mark, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return;
  const char text[] = "destructors ran\n";
  if (write(file, text, sizeof text - 1) < 0) std::perror("exit probe");
  close(file);
}
