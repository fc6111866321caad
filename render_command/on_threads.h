// Work spread over threads: each index taken by the next thread free, so that
// slow items do not hold up the others.
#ifndef QPV_RENDER_COMMAND_ON_THREADS_H
#define QPV_RENDER_COMMAND_ON_THREADS_H

#include <cstddef>
#include <functional>

// Runs `work(i)` for every i below `count`, on up to `threads` threads, this
// one among them, and returns when all are done. Where no more threads can be
// started, those that run do the rest.
void OnThreads(size_t count, int threads, const std::function<void(size_t)>& work);

#endif
