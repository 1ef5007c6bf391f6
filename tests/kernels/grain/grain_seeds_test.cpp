#include "kernels/grain/grain_seeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace talvoren {
namespace {

TEST(GrainSeeds, ReseedingRepeatsTheSequence) {
    GrainSeeds seeds;
    seeds.reseed(42);
    std::vector<float> first;
    for (int i = 0; i < 8; ++i) {
        first.push_back(seeds.draw());
    }
    seeds.reseed(42);
    for (const float value : first) {
        EXPECT_EQ(seeds.draw(), value);
        EXPECT_GE(value, 0.0f);
        EXPECT_LT(value, 1.0f);
    }
}

// Renders on several threads draw from one sequence: each draw is one of the sequence's, none
// twice. Built with ThreadSanitizer, a draw without the lock fails it.
TEST(GrainSeeds, ConcurrentDrawsShareOneSequence) {
    GrainSeeds seeds;
    seeds.reseed(9);
    constexpr int per_thread = 500;
    std::vector<std::vector<float>> drawn(4);
    std::vector<std::thread> threads;
    for (std::vector<float>& mine : drawn) {
        threads.emplace_back([&seeds, &mine] {
            for (int i = 0; i < per_thread; ++i) {
                mine.push_back(seeds.draw());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    seeds.reseed(9);
    std::vector<float> sequence;
    for (int i = 0; i < 4 * per_thread; ++i) {
        sequence.push_back(seeds.draw());
    }
    std::vector<float> all;
    for (const std::vector<float>& mine : drawn) {
        all.insert(all.end(), mine.begin(), mine.end());
    }
    std::sort(all.begin(), all.end());
    std::sort(sequence.begin(), sequence.end());
    EXPECT_EQ(all, sequence);
}

}  // namespace
}  // namespace talvoren
