#pragma once

#include <string>
#include <vector>

namespace talvoren::testing {

struct CommandResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments (no shell) and collects its exit code and both outputs.
CommandResult run_command(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& scratch_folder);

}  // namespace talvoren::testing
