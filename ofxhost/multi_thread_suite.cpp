/*
 * Runs a plug-in's function on several threads and provides it with recursive mutexes. multiThread
 * starts fresh threads for each call, gives them the caller's acting host and current render, and
 * joins them before returning, so suite calls made inside them behave as on the calling thread.
 * Thread-local values tell a spawned thread its index. Mutex handles point to HostMutex objects,
 * owned by the plug-in from mutexCreate to mutexDestroy.
 */
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "ofxhost/host.h"
#include "ofxhost/render_scope.h"
#include "ofxhost/suites.h"

namespace ofxhost {
namespace {

// Never reset, because the threads that set these end with their one task; other threads keep the
// defaults.
thread_local unsigned int spawned_index = 0;
thread_local bool is_spawned = false;

// A recursive mutex that knows its owner, so an unlock by another thread is refused instead of
// being undefined.
struct HostMutex {
    // Protects owner and count and is held only briefly; the plug-in's lock itself is the pair of
    // fields below.
    std::mutex guard;
    std::condition_variable released;
    std::thread::id owner;
    // Zero means free; above zero it is how many unlocks the owner still owes.
    int count = 0;
};

HostMutex* mutex_of(OfxMutexHandle handle) {
    return reinterpret_cast<HostMutex*>(handle);
}

unsigned int cpu_count() {
    const unsigned int count = std::thread::hardware_concurrency();
    // The library may report 0 when the number is unknown, and multiThread must start at least one
    // thread.
    return count == 0 ? 1 : count;
}

OfxStatus multiThread(OfxThreadFunctionV1 function, unsigned int threads, void* argument) {
    if (!function) {
        return kOfxStatErrBadHandle;
    }
    if (threads == 0) {
        threads = cpu_count();
    }
    // Both are read on the calling thread, as they belong to it and a new thread starts without
    // them.
    Host* host = acting_host();
    RenderScope* render = current_render();
    std::vector<std::thread> started;
    OfxStatus status = kOfxStatOK;
    try {
        for (unsigned int index = 0; index < threads; ++index) {
            // Captures by value, so each thread keeps its own index while the loop moves on.
            started.emplace_back([=] {
                ActingHost acting(host);
                EnteredRender entered(render);
                spawned_index = index;
                is_spawned = true;
                function(index, threads, argument);
            });
        }
    } catch (const std::system_error&) {
        // Threads already started still run to their end and are joined below; destroying a
        // joinable thread would terminate the process.
        status = kOfxStatFailed;
    }
    for (std::thread& thread : started) {
        thread.join();
    }
    return status;
}

OfxStatus multiThreadNumCPUs(unsigned int* count) {
    if (!count) {
        return kOfxStatErrBadHandle;
    }
    *count = cpu_count();
    return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned int* index) {
    if (!index) {
        return kOfxStatErrBadHandle;
    }
    *index = is_spawned ? spawned_index : 0;
    return kOfxStatOK;
}

int multiThreadIsSpawnedThread() {
    return is_spawned ? 1 : 0;
}

OfxStatus mutexCreate(OfxMutexHandle* handle, int lockCount) {
    if (!handle || lockCount < 0) {
        return kOfxStatErrBadHandle;
    }
    auto* mutex = new (std::nothrow) HostMutex;
    if (!mutex) {
        return kOfxStatErrMemory;
    }
    // A positive lockCount creates the mutex already held by this thread: with 2 it takes two
    // unlocks to free it.
    if (lockCount > 0) {
        mutex->owner = std::this_thread::get_id();
        mutex->count = lockCount;
    }
    *handle = reinterpret_cast<OfxMutexHandle>(mutex);
    return kOfxStatOK;
}

OfxStatus mutexDestroy(const OfxMutexHandle handle) {
    if (!handle) {
        return kOfxStatErrBadHandle;
    }
    delete mutex_of(handle);
    return kOfxStatOK;
}

OfxStatus mutexLock(const OfxMutexHandle handle) {
    if (!handle) {
        return kOfxStatErrBadHandle;
    }
    HostMutex& mutex = *mutex_of(handle);
    std::unique_lock lock(mutex.guard);
    const std::thread::id self = std::this_thread::get_id();
    // The owner passes at once and only deepens the count; others sleep, with guard released,
    // until the count is 0.
    mutex.released.wait(lock, [&] { return mutex.count == 0 || mutex.owner == self; });
    mutex.owner = self;
    ++mutex.count;
    return kOfxStatOK;
}

OfxStatus mutexUnLock(const OfxMutexHandle handle) {
    if (!handle) {
        return kOfxStatErrBadHandle;
    }
    HostMutex& mutex = *mutex_of(handle);
    {
        std::lock_guard lock(mutex.guard);
        if (mutex.count == 0 || mutex.owner != std::this_thread::get_id()) {
            return kOfxStatErrBadHandle;
        }
        // From a count of 2, the first unlock leaves 1 and the mutex stays held; the second
        // reaches 0 and frees it.
        if (--mutex.count > 0) {
            return kOfxStatOK;
        }
        mutex.owner = std::thread::id();
    }
    // One waiter is enough to wake, since only one thread can become the next owner.
    mutex.released.notify_one();
    return kOfxStatOK;
}

OfxStatus mutexTryLock(const OfxMutexHandle handle) {
    if (!handle) {
        return kOfxStatErrBadHandle;
    }
    HostMutex& mutex = *mutex_of(handle);
    std::lock_guard lock(mutex.guard);
    const std::thread::id self = std::this_thread::get_id();
    // Answers kOfxStatFailed instead of waiting when another thread owns the mutex; the owner may
    // lock again.
    if (mutex.count != 0 && mutex.owner != self) {
        return kOfxStatFailed;
    }
    mutex.owner = self;
    ++mutex.count;
    return kOfxStatOK;
}

// Matched by position to the members of OfxMultiThreadSuiteV1.
const OfxMultiThreadSuiteV1 suite = {
    multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread,
    mutexCreate, mutexDestroy,       mutexLock,        mutexUnLock,
    mutexTryLock};

}  // namespace

const OfxMultiThreadSuiteV1* multi_thread_suite() {
    return &suite;
}

}  // namespace ofxhost
