#pragma once
// A lock that a sound device's thread shares with the game's threads.
//
// On Linux the sound threads run at real-time priority (see the SDL back
// end's AudioThreadPriority). Were one to wait for a plain mutex that the
// game's thread holds while other busy threads keep the game's thread off
// the processor, the sound would wait for all of them and drop out. While a
// thread waits for this lock, whoever holds it runs at the waiter's
// priority, so the wait lasts only as long as the holder's own work.
// Windows's sound threads are not raised, and it keeps a thread that holds
// up others from starving by itself: there it is a plain mutex.
#ifdef _WIN32
#include <mutex>

using AudioMutex = std::mutex;
#else
#include <pthread.h>

class AudioMutex {
 public:
  AudioMutex();
  // Never destroyed: a sound thread that outlives the program's end (a
  // close a stuck server holds up) may still take a lock of the unit's, and
  // a destroyed one would fail it. Such a mutex holds nothing to free.
  ~AudioMutex() = default;
  AudioMutex(const AudioMutex&) = delete;
  AudioMutex& operator=(const AudioMutex&) = delete;

  void lock();
  bool try_lock();
  void unlock();

 private:
  pthread_mutex_t mutex_;
};
#endif
