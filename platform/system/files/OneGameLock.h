#pragma once
// One game per player at a time: the first game holds a lock on a file in
// the player's own folders (the caller names it), so that two players, or
// two test homes, never block each other. The lock is the operating system's, held on an open
// file, so it ends with the process however the process ends; the file
// only tells a second start which process holds it.
#include <string>

struct OneGameLock {
  bool taken = false;
  // When not taken: the process that holds the lock, 0 when unknown.
  long holder = 0;
};

// Takes the lock on the file for the rest of the process's life and writes
// this process's id into it. A lock that cannot be set up at all (no folder
// to put it in) counts as taken: the game is never kept from starting.
OneGameLock TakeOneGameLock(const std::string& path);
