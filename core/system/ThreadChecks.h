#pragma once
#include <source_location>

// Checks that a call runs on the thread that owns what it touches: the
// user-interface thread (the one that made the core) owns the model, the
// panels and the windows; the I/O thread runs the network's context. Built
// with QV_THREAD_CHECKS (debug builds and every build with tests), and
// nothing at all otherwise. A failed check logs the thread it expected and
// the caller, then aborts.
//
// A thread's role is its own (thread-local), so the several cores a test
// process makes one after another, each with its I/O thread, all check.

#ifdef QV_THREAD_CHECKS

// The calling thread is a user-interface thread; the core's constructor says
// so.
void MarkUiThread();
// The calling thread is an I/O thread; it says so before it runs its context.
void MarkIoThread();

void AssertUiThread(std::source_location caller = std::source_location::current());
void AssertIoThread(std::source_location caller = std::source_location::current());

#else

inline void MarkUiThread() {}
inline void MarkIoThread() {}
inline void AssertUiThread() {}
inline void AssertIoThread() {}

#endif
