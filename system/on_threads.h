// Work spread over threads: each index taken by the next thread free, so that
// slow items do not hold up the others.
#ifndef QPV_SYSTEM_ON_THREADS_H
#define QPV_SYSTEM_ON_THREADS_H

#include <cstddef>
#include <functional>

// Runs `work(i)` for every i below `count`, on up to `threads` threads, this
// one among them, and returns when all are done. A thread is started only for
// each `grain` items beyond the first `grain`, as starting one costs about
// what that many items do. Where no more threads can be started, those that
// run do the rest.
void OnThreads(size_t count, int threads, size_t grain, const std::function<void(size_t)>& work);

// The same, telling `work` which thread runs item i: 0 for this one, then 1
// up to one less than `threads`, so that each can keep state of its own.
void OnThreads(size_t count, int threads, size_t grain,
               const std::function<void(size_t item, size_t thread)>& work);

#endif
