// The launch pool runs every item of a count once, whatever the count and the number of threads,
// and reports a fault raised in any range.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "cudacpu/launch_faults.h"
#include "cudacpu/thread_pool.h"

namespace {

struct Tally {
    std::unique_ptr<std::atomic<int>[]> runs;
    std::uint64_t faulty = ~std::uint64_t{0};  // the item that raises a fault, if any
};

void count_items(const void* context, std::uint64_t first, std::uint64_t end) {
    const Tally& tally = *static_cast<const Tally*>(context);
    for (std::uint64_t i = first; i < end; ++i) {
        tally.runs[i].fetch_add(1, std::memory_order_relaxed);
        if (i == tally.faulty) {
            cudacpu::raise_launch_fault();
        }
    }
}

TEST(ThreadPool, RunsEveryItemOnceAndReportsFaults) {
    cudacpu::ThreadPool& pool = cudacpu::ThreadPool::instance();
    const std::uint64_t per_round = std::uint64_t{pool.threads()} * 8;
    // Counts below, at and past the ranges' sizes, one of a frame's blocks, primes.
    const std::vector<std::uint64_t> counts = {
        1, 2, 7, per_round - 1, per_round, per_round + 1, 8 * per_round + 3, 997, 8160, 130321};
    for (const std::uint64_t count : counts) {
        for (const bool with_fault : {false, true}) {
            Tally tally{std::make_unique<std::atomic<int>[]>(count)};
            if (with_fault) {
                tally.faulty = count / 2;
            }
            EXPECT_EQ(pool.run(count, count_items, &tally), with_fault) << count;
            int wrong = 0;
            for (std::uint64_t i = 0; i < count; ++i) {
                wrong += tally.runs[i].load() != 1;
            }
            EXPECT_EQ(wrong, 0) << count << " items";
        }
    }
    EXPECT_FALSE(pool.run(0, count_items, nullptr));
}

}  // namespace
