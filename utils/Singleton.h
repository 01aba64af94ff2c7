// SPDX-License-Identifier: Apache-2.0
// A process-wide instance of `T`, created on first use and never destroyed.
//
// `T` derives from Singleton<T> and befriends it, keeping its own constructor
// out of other hands. getInstance() creates the instance under `sLock` on the
// first call and returns it on every call; the reference stays valid for the
// life of the process, so callers may keep it. `sLock` is a Mutex constructed
// at load and destroyed at exit; the instance itself is never destroyed.
//
// The static members are not defined here. The library that owns the
// instance declares them for T (`template <> Mutex Singleton<T>::sLock;`) and
// `extern template class Singleton<T>;` in T's header, and defines both in
// its own source file. A process then has one `sLock` and one `sInstance` for
// T, as ordinary globals of that library: `sLock` is constructed by its
// static initialisation at load, and its destruction registered for exit.
#pragma once

#include "Export.h"
#include "Mutex.h"
#include "ThreadAnnotations.h"

namespace tavrel {

template <typename T>
class TAVREL_EXPORT Singleton {
  public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // Takes `sLock` on every call. The first call creates the instance with
    // `new T()`; if that throws (memory exhausted), the exception reaches the
    // caller, `sLock` is released and no instance exists, so a later call
    // tries again.
    static T& getInstance() TAVREL_EXCLUDES(sLock);
    // Whether getInstance() has created the instance; takes `sLock`.
    static bool hasInstance() TAVREL_EXCLUDES(sLock);

  protected:
    Singleton();
    ~Singleton();

  private:
    static Mutex sLock;
    static T* sInstance TAVREL_GUARDED_BY(sLock);
};

template <typename T>
Singleton<T>::Singleton() {}

template <typename T>
Singleton<T>::~Singleton() {}

template <typename T>
T& Singleton<T>::getInstance() {
    ScopedLock<Mutex> hold(sLock);
    if (sInstance == nullptr) sInstance = new T();
    return *sInstance;
}

template <typename T>
bool Singleton<T>::hasInstance() {
    ScopedLock<Mutex> hold(sLock);
    return sInstance != nullptr;
}

}  // namespace tavrel
