#include "platform/sdl/SdlHangUp.h"

#include <csignal>

#ifdef SIGHUP
#include <unistd.h>

namespace {

// Only an async-signal-safe call here: the hang-up is passed on as the
// termination SDL already turns into its quit event.
void PassOnAsTerminate(int) {
  kill(getpid(), SIGTERM);
}

}  // namespace

void EndOnHangUp() {
  struct sigaction action {};
  sigaction(SIGHUP, nullptr, &action);
  // A game started with nohup asked to outlive its terminal: left as it is.
  if (action.sa_handler == SIG_IGN) return;
  action = {};
  action.sa_handler = PassOnAsTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);
}
#else
// Where there is no hang-up signal there is nothing to pass on.
void EndOnHangUp() {}
#endif
