/*
 * Splits a range of items into chunks that the calling thread and the workers claim from a shared
 * atomic counter. A run queues its job, works on it too, then withdraws it and waits until no
 * worker is inside.
 */
#include "cudacpu/thread_pool.h"

#include <algorithm>

#include "cudacpu/launch_faults.h"
#include "cudacpu/workers.h"

namespace cudacpu {
namespace {

// About 50 microseconds of polling.
constexpr int spin_rounds = 2000;

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

ThreadPool& ThreadPool::instance() {
    // Never deleted, since destroying a joinable std::thread terminates the process.
    static auto& pool = *new ThreadPool();
    return pool;
}

ThreadPool::ThreadPool() {
    // Starts at 1 because the launching thread is the remaining worker.
    for (unsigned i = 1; i < worker_count(); ++i) {
        workers_.emplace_back([this] { worker_loop(); });
    }
}

void ThreadPool::work(Job& job) {
    for (;;) {
        // Each claim is unique. With 100 items and 4 threads the chunk is 3, and the last claim,
        // 99, is cut to [99, 100).
        const std::uint64_t first = job.next.fetch_add(job.chunk);
        if (first >= job.count) {
            return;
        }
        job.task(job.context, first, std::min(job.count, first + job.chunk));
        if (take_launch_fault()) {
            job.fault = true;
        }
    }
}

bool ThreadPool::run(std::uint64_t count, Task task, const void* context) {
    // Drops a fault left from earlier, so this run does not report it.
    take_launch_fault();
    if (count == 0) {
        return false;
    }
    const std::uint64_t participants = workers_.size() + 1;
    // Several ranges per thread even out blocks of uneven cost.
    const std::uint64_t chunk = std::max<std::uint64_t>(1, count / (participants * 8));
    Job job{task, context, count, chunk};
    if (count <= chunk || workers_.empty()) {
        work(job);
        return job.fault;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(&job);
        posted_.fetch_add(1, std::memory_order_release);
    }
    job_posted_.notify_all();
    work(job);
    std::unique_lock lock(mutex_);
    // The job lives on this stack: removing it keeps new workers out, and the wait lets those
    // inside leave.
    std::erase(jobs_, &job);
    job_left_.wait(lock, [&job] { return job.active == 0; });
    return job.fault;
}

void ThreadPool::worker_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (jobs_.empty()) {
            // The launches of a frame follow each other closely: a short spin takes the next
            // one without the delay of waking a sleeping thread.
            const std::uint64_t seen = posted_.load(std::memory_order_relaxed);
            lock.unlock();
            for (int i = 0; i < spin_rounds && posted_.load(std::memory_order_acquire) == seen;
                 ++i) {
                pause();
            }
            lock.lock();
        }
        job_posted_.wait(lock, [this] { return !jobs_.empty(); });
        Job* job = jobs_.front();
        if (job->next.load() >= job->count) {
            jobs_.pop_front();
            continue;
        }
        // Counted under the lock that found the job, so run cannot return in between.
        ++job->active;
        lock.unlock();
        work(*job);
        lock.lock();
        if (--job->active == 0) {
            job_left_.notify_all();
        }
    }
}

}  // namespace cudacpu
