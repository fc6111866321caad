/*
 * Hands out indexes from one shared atomic counter to the calling thread and its workers, then
 * joins the workers before returning.
 */
#include "render_command/on_threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void OnThreads(size_t count, int threads, size_t grain, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> workers;
    // 200 items with a grain of 64 and 8 threads give 3, so two workers are started.
    size_t wanted = std::min(count / std::max<size_t>(grain, 1), size_t(std::max(threads, 1)));
    try {
        while (workers.size() + 1 < wanted) workers.emplace_back(run);
    } catch (const std::system_error&) {
    }
    run();
    for (std::thread& worker : workers) worker.join();
}
