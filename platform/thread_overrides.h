#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace talvoren::platform {

// Objects that stand in for a process-wide one on the threads that registered them (test
// hooks: random engines of a thread's own). A registry by thread id rather than thread-local
// storage: the plug-in is a loaded module, whose thread-local blocks the thread sanitizer does
// not follow. With nothing registered, find() takes no lock.
template <class T>
class ThreadOverrides {
  public:
    // The calling thread's object, or null.
    T* find() const {
        if (count_.load(std::memory_order_acquire) == 0) {
            return nullptr;
        }
        const std::lock_guard lock(mutex_);
        const auto entry = std::ranges::find(entries_, std::this_thread::get_id(),
                                             &std::pair<std::thread::id, T*>::first);
        return entry == entries_.end() ? nullptr : entry->second;
    }

    // Makes `object` the calling thread's (null: none) and returns the one it replaces.
    T* exchange(T* object) {
        const std::lock_guard lock(mutex_);
        const std::thread::id self = std::this_thread::get_id();
        auto entry = std::ranges::find(entries_, self, &std::pair<std::thread::id, T*>::first);
        T* previous = entry == entries_.end() ? nullptr : entry->second;
        if (entry != entries_.end()) {
            entries_.erase(entry);
        }
        if (object != nullptr) {
            entries_.emplace_back(self, object);
        }
        count_.store(entries_.size(), std::memory_order_release);
        return previous;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::thread::id, T*>> entries_;
    std::atomic<std::size_t> count_{0};
};

}  // namespace talvoren::platform
