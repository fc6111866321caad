#include "system/on_threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void OnThreads(size_t count, int threads, size_t grain,
               const std::function<void(size_t item, size_t thread)>& work) {
    std::atomic<size_t> next{0};
    auto run = [&](size_t thread) {
        for (size_t i = next++; i < count; i = next++) work(i, thread);
    };
    std::vector<std::thread> workers;
    size_t wanted = std::min(count / std::max<size_t>(grain, 1), size_t(std::max(threads, 1)));
    try {
        while (workers.size() + 1 < wanted) workers.emplace_back(run, workers.size() + 1);
    } catch (const std::system_error&) {
    }
    run(0);
    for (std::thread& worker : workers) worker.join();
}

void OnThreads(size_t count, int threads, size_t grain, const std::function<void(size_t)>& work) {
    OnThreads(count, threads, grain, [&work](size_t item, size_t) { work(item); });
}
