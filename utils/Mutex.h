// SPDX-License-Identifier: Apache-2.0
// The registry's locks, annotated for clang's thread-safety analysis.
//
// `Mutex` owns a POSIX mutex with default attributes: initialised by its
// constructor, destroyed by its destructor. It guards the creation of
// process-wide instances (utils/Singleton.h), which must exist from library
// load to exit.
//
// `StdMutex` is a plain, non-recursive std::mutex that the analysis can see.
// It is unlocked from constant initialisation on, needs no initialising call
// and has nothing to destroy, so a zero-filled or never-destroyed one is fine.
//
// `ScopedLock` holds either from construction to destruction, so a lock is
// released on every way out of a scope, exceptions included.
//
// The one out-of-line member, Mutex's exported destructor, is defined beside
// this header in utils/Mutex.cpp; only the headers of utils/ are installed.
#pragma once

#include <pthread.h>

#include <mutex>

#include "Export.h"
#include "ThreadAnnotations.h"

namespace tavrel {

class TAVREL_CAPABILITY("mutex") Mutex {
  public:
    Mutex() { pthread_mutex_init(&mMutex, nullptr); }
    // Out of line and exported: the library registers it to run at exit for
    // its own static Mutex, and consumers' Mutex objects use the same one.
    TAVREL_EXPORT ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() TAVREL_ACQUIRE() { pthread_mutex_lock(&mMutex); }
    void unlock() TAVREL_RELEASE() { pthread_mutex_unlock(&mMutex); }

  private:
    pthread_mutex_t mMutex;
};

class TAVREL_CAPABILITY("mutex") StdMutex {
  public:
    constexpr StdMutex() noexcept = default;
    StdMutex(const StdMutex&) = delete;
    StdMutex& operator=(const StdMutex&) = delete;

    void lock() TAVREL_ACQUIRE() { mMutex.lock(); }
    void unlock() TAVREL_RELEASE() { mMutex.unlock(); }

  private:
    std::mutex mMutex;
};

template <typename Lock>
class TAVREL_SCOPED_CAPABILITY ScopedLock {
  public:
    explicit ScopedLock(Lock& lock) TAVREL_ACQUIRE(lock) : mLock(lock) { mLock.lock(); }
    ~ScopedLock() TAVREL_RELEASE() { mLock.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

  private:
    Lock& mLock;
};

}  // namespace tavrel
