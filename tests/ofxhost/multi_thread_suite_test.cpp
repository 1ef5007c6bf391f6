/*
 * Runs the host's multi-thread suite through its C function table: one parallel run over a shared
 * record, a mutex tried from two threads, and the CPU count. The thread function asserts nothing
 * itself; it adds what it sees to atomic counters, which the test reads once multiThread has
 * returned.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ofxhost/suites.h"

namespace {

const OfxMultiThreadSuiteV1& suite = *ofxhost::multi_thread_suite();

struct ThreadRun {
    std::vector<std::atomic<int>> calls;
    std::atomic<int> wrong_max{0};
    std::atomic<int> not_spawned{0};
    std::atomic<int> wrong_index{0};
    unsigned int max = 0;
};

void record(unsigned int index, unsigned int max, void* argument) {
    auto& run = *static_cast<ThreadRun*>(argument);
    ++run.calls[index];
    if (max != run.max) {
        ++run.wrong_max;
    }
    if (!suite.multiThreadIsSpawnedThread()) {
        ++run.not_spawned;
    }
    // 99 lies outside the indices 0 to 4, so a call that writes nothing is counted as wrong.
    unsigned int reported = 99;
    suite.multiThreadIndex(&reported);
    if (reported != index) {
        ++run.wrong_index;
    }
}

TEST(MultiThreadSuite, RunsEveryIndexOnceOnSpawnedThreads) {
    // The vector gets its final size here because atomics can be neither copied nor moved, so it
    // could not grow later.
    ThreadRun run{std::vector<std::atomic<int>>(5)};
    run.max = 5;
    ASSERT_EQ(suite.multiThread(record, 5, &run), kOfxStatOK);
    for (const auto& calls : run.calls) {
        EXPECT_EQ(calls.load(), 1);
    }
    EXPECT_EQ(run.wrong_max.load(), 0);
    EXPECT_EQ(run.not_spawned.load(), 0);
    EXPECT_EQ(run.wrong_index.load(), 0);
    EXPECT_EQ(suite.multiThreadIsSpawnedThread(), 0);
}

TEST(MultiThreadSuite, MutexIsRecursiveAndOwnedByItsLocker) {
    OfxMutexHandle mutex = nullptr;
    ASSERT_EQ(suite.mutexCreate(&mutex, 1), kOfxStatOK);
    ASSERT_EQ(suite.mutexLock(mutex), kOfxStatOK);

    OfxStatus other_try = kOfxStatOK;
    OfxStatus other_unlock = kOfxStatOK;
    // The mutex is recursive, so a try from the locking thread would succeed; only another thread
    // can see the refusal.
    std::thread([&] {
        other_try = suite.mutexTryLock(mutex);
        other_unlock = suite.mutexUnLock(mutex);
    }).join();
    EXPECT_EQ(other_try, kOfxStatFailed);
    EXPECT_EQ(other_unlock, kOfxStatErrBadHandle);

    // Created with one lock, locked once more: two unlocks free it, a third is refused.
    EXPECT_EQ(suite.mutexUnLock(mutex), kOfxStatOK);
    EXPECT_EQ(suite.mutexUnLock(mutex), kOfxStatOK);
    EXPECT_EQ(suite.mutexUnLock(mutex), kOfxStatErrBadHandle);
    // Lock and unlock stay on one thread, as an unlock from a thread that is not the owner is
    // refused.
    std::thread([&] {
        other_try = suite.mutexTryLock(mutex);
        suite.mutexUnLock(mutex);
    }).join();
    EXPECT_EQ(other_try, kOfxStatOK);
    EXPECT_EQ(suite.mutexDestroy(mutex), kOfxStatOK);
}

TEST(MultiThreadSuite, ReportsAtLeastOneCpu) {
    unsigned int count = 0;
    ASSERT_EQ(suite.multiThreadNumCPUs(&count), kOfxStatOK);
    EXPECT_GE(count, 1u);
}

}  // namespace
