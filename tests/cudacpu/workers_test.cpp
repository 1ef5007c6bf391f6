// The worker count follows the CPUs the process may run on, and CUDACPU_WORKERS gives fewer.
// cudacpu works the count out once, so each case runs in a fresh process (a death test in the
// threadsafe style re-executes the test program) that restricts its own affinity first.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cudacpu/testing.h"

namespace {

// The CPUs the test may run on now.
std::vector<int> allowed_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set)) {
                cpus.push_back(cpu);
            }
        }
    }
    return cpus;
}

// In the child: keeps the first `cpus` allowed CPUs, sets CUDACPU_WORKERS (or leaves it unset),
// and exits 0 when both the pool and multiProcessorCount give `expected`.
[[noreturn]] void check_workers(std::size_t cpus, const std::optional<std::string>& setting,
                                unsigned expected) {
    const std::vector<int> all = allowed_cpus();
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = 0; i < cpus; ++i) {
        CPU_SET(all[i], &set);
    }
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        std::fprintf(stderr, "could not restrict the affinity\n");
        std::_Exit(2);
    }
    if (setting) {
        setenv("CUDACPU_WORKERS", setting->c_str(), 1);
    } else {
        unsetenv("CUDACPU_WORKERS");
    }
    const unsigned workers = cudacpu::testing::worker_count();
    cudaDeviceProp properties{};
    const bool read = cudaGetDeviceProperties(&properties, 0) == cudaSuccess;
    std::fprintf(stderr, "workers %u, multiProcessorCount %d\n", workers,
                 properties.multiProcessorCount);
    std::_Exit(read && workers == expected &&
                       properties.multiProcessorCount == static_cast<int>(expected)
                   ? 0
                   : 1);
}

struct Case {
    const char* name;
    std::optional<std::string> setting;
    unsigned expected;  // with three CPUs allowed
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class Workers : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (allowed_cpus().size() < 3) {
            GTEST_SKIP() << "needs three CPUs";
        }
    }
};

TEST_P(Workers, FollowTheAffinityAndTheSetting) {
    const Case& c = GetParam();
    EXPECT_EXIT(check_workers(3, c.setting, c.expected), ::testing::ExitedWithCode(0), "")
        << "CUDACPU_WORKERS " << c.setting.value_or("unset");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Workers,
    ::testing::Values(Case{"unset", std::nullopt, 3}, Case{"fewer", "2", 3 - 1},
                      Case{"one", "1", 1}, Case{"all", "3", 3}, Case{"more_than_allowed", "64", 3},
                      Case{"zero", "0", 3}, Case{"negative", "-2", 3},
                      Case{"not_a_number", "two", 3}, Case{"trailing_text", "2x", 3},
                      Case{"leading_space", " 2", 3}, Case{"empty", "", 3},
                      Case{"too_large", "99999999999999999999999", 3}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// One CPU allowed: a pool of one thread, the launching one.
TEST(WorkersAlone, OneCpuGivesOneWorker) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_workers(1, std::nullopt, 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
