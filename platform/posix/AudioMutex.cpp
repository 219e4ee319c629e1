/*
 * A pthread mutex exposing lock, try_lock and unlock, so std::lock_guard and std::unique_lock can
 * hold it. It asks for priority inheritance, which lifts a low-priority holder to a waiter's
 * priority. Failures throw std::system_error.
 */
#include "platform/system/media/AudioMutex.h"

#include <cerrno>
#include <system_error>

namespace {

void Check(int error, const char* what) {
  if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

AudioMutex::AudioMutex() {
  pthread_mutexattr_t attributes;
  Check(pthread_mutexattr_init(&attributes), "pthread_mutexattr_init");
  // A system without priority-inheriting futexes still gets a working lock.
  const bool inheriting = pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) == 0 &&
                          pthread_mutex_init(&mutex_, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  // The mutex falls back to default attributes if the protocol or the attributed init failed.
  if (!inheriting) Check(pthread_mutex_init(&mutex_, nullptr), "pthread_mutex_init");
}

void AudioMutex::lock() {
  Check(pthread_mutex_lock(&mutex_), "pthread_mutex_lock");
}

bool AudioMutex::try_lock() {
  const int error = pthread_mutex_trylock(&mutex_);
  // EBUSY means another thread holds the lock; any other error throws.
  if (error == EBUSY) return false;
  Check(error, "pthread_mutex_trylock");
  return true;
}

void AudioMutex::unlock() {
  pthread_mutex_unlock(&mutex_);
}
