#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvoren::test {

struct CommandLimits {
    // The command is killed after this long, so one that blocks fails its test instead of
    // hanging it.
    std::chrono::seconds timeout{300};
    // The address space the command may map, in bytes: a large allocation fails under it.
    std::optional<std::uint64_t> address_space;
};

struct CommandResult {
    int exit_code = -1;
    bool timed_out = false;
    std::string out;
    std::string err;
};

// Runs the program with the arguments (no shell) within the limits and collects its exit code
// and both outputs.
CommandResult run_command(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& scratch_folder, const CommandLimits& limits = {});

}  // namespace talvoren::test
