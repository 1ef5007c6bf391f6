// The workers that run the blocks of a launch. The launching thread works too, so a launch
// returns when every block has run. The pool lives as long as the process.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace cudacpu {

class ThreadPool {
  public:
    // Runs [first, end) ranges of at most `chunk` items.
    using Task = void (*)(const void* context, std::uint64_t first, std::uint64_t end);

    static ThreadPool& instance();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs task over [0, count); true when any range raised a launch fault.
    bool run(std::uint64_t count, Task task, const void* context);

    // The threads a run may use, the calling one included.
    unsigned threads() const { return static_cast<unsigned>(workers_.size()) + 1; }

  private:
    struct Job {
        Task task;
        const void* context;
        std::uint64_t count;
        std::uint64_t chunk;
        std::atomic<std::uint64_t> next{0};
        std::atomic<bool> fault{false};
        unsigned active = 0;  // workers inside the job; guarded by mutex_
    };

    ThreadPool();
    void worker_loop();
    static void work(Job& job);

    std::mutex mutex_;
    std::condition_variable job_posted_;
    std::condition_variable job_left_;
    std::deque<Job*> jobs_;
    std::atomic<std::uint64_t> posted_{0};  // jobs posted so far
    std::vector<std::thread> workers_;
};

}  // namespace cudacpu
