// One game per player, the rule every back end shares; each adds only how
// its system finds and raises the running game's window.
#include <cstdio>
#include <cstdlib>

#include "platform/Backend.h"
#include "platform/system/files/OneGameLock.h"

void EndIfAnotherGameRuns(const std::string& lockFile) {
  const OneGameLock lock = TakeOneGameLock(lockFile);
  if (lock.taken) return;
  const bool shown = HandOverToRunningGame(lock.holder);
  std::fprintf(stderr, "The game is already running (process %ld)%s.\n", lock.holder,
               shown ? "; its window is brought to the front" : "");
  // Nothing of this start needs saving, and the back end's threads are
  // running already: the process ends here without unwinding them.
  std::fflush(stderr);
  std::_Exit(EXIT_SUCCESS);
}
