#include "cudacpu/thread_pool.h"

#include <algorithm>

#include "cudacpu/launch_faults.h"

namespace cudacpu {

ThreadPool& ThreadPool::instance() {
    static auto& pool = *new ThreadPool();
    return pool;
}

ThreadPool::ThreadPool() {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 1; i < threads; ++i) {
        workers_.emplace_back([this] { worker_loop(); });
    }
}

void ThreadPool::work(Job& job) {
    for (;;) {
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
    }
    job_posted_.notify_all();
    work(job);
    std::unique_lock lock(mutex_);
    std::erase(jobs_, &job);
    job_left_.wait(lock, [&job] { return job.active == 0; });
    return job.fault;
}

void ThreadPool::worker_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        job_posted_.wait(lock, [this] { return !jobs_.empty(); });
        Job* job = jobs_.front();
        if (job->next.load() >= job->count) {
            jobs_.pop_front();
            continue;
        }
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
