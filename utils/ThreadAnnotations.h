// SPDX-License-Identifier: Apache-2.0
// Clang's thread-safety attributes behind project macros.
//
// Under clang with -Wthread-safety the compiler proves that every access to a
// member marked TAVREL_GUARDED_BY(m) happens with `m` held, and that locks are
// taken and released in pairs. Other compilers see nothing.
#pragma once

#if defined(__clang__)
#define TAVREL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TAVREL_THREAD_ANNOTATION(x)
#endif

// A type whose objects are locks.
#define TAVREL_CAPABILITY(name) TAVREL_THREAD_ANNOTATION(capability(name))
// A type whose objects hold a lock from construction to destruction.
#define TAVREL_SCOPED_CAPABILITY TAVREL_THREAD_ANNOTATION(scoped_lockable)
// Data that may be read or written only with the lock held.
#define TAVREL_GUARDED_BY(lock) TAVREL_THREAD_ANNOTATION(guarded_by(lock))
// Functions that take, release or must not hold a lock.
#define TAVREL_ACQUIRE(...) TAVREL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define TAVREL_RELEASE(...) TAVREL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TAVREL_EXCLUDES(...) TAVREL_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
