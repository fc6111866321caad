// An object for each thread that asks for one, made on its first call and
// kept, with every other thread's, until the program ends. In place of a
// thread_local object with a destructor, which is not safe on MinGW-w64:
// there the emulated thread-local storage may be freed as a thread ends
// before such an object's destructor runs on it.
#ifndef QPV_PNG_THREAD_OWNED_H
#define QPV_PNG_THREAD_OWNED_H

#include <memory>
#include <mutex>
#include <vector>

template <typename T>
T& ThreadOwned() {
    static std::mutex lock;
    static std::vector<std::unique_ptr<T>> owned;
    thread_local T* mine = nullptr;
    if (mine == nullptr) {
        std::lock_guard<std::mutex> hold(lock);
        owned.push_back(std::make_unique<T>());
        mine = owned.back().get();
    }
    return *mine;
}

#endif
