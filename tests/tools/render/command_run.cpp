/*
 * Runs a program as a child process and collects how it ended and what it printed. The parent
 * prepares the paths and the argument array, forks, and then polls the child until it ends or the
 * timeout passes. The child applies its limits, sends its output to two files in the scratch
 * folder and becomes the program. The parent reads those files once the child has been reaped, so
 * runs that overlap need separate folders.
 */
#include "tests/tools/render/command_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace talvoren::test {
namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Between fork and exec only async-signal-safe calls.
[[noreturn]] void become_command(const char* program, char* const* argv, const char* out_path,
                                 const char* err_path, const CommandLimits& limits) {
    // Set in the child, so the limit binds the command and not the tests. It stays in force across
    // the exec.
    if (limits.address_space) {
        const rlimit space{*limits.address_space, *limits.address_space};
        if (::setrlimit(RLIMIT_AS, &space) != 0) {
            ::_exit(126);
        }
    }
    // The copies made by dup2 do not inherit O_CLOEXEC, so the command keeps descriptors 1 and 2
    // while these two close at the exec.
    const int out = ::open(out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(err_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
        ::_exit(126);
    }
    ::execve(program, argv, environ);
    ::_exit(127);
}

}  // namespace

CommandResult run_command(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& scratch_folder, const CommandLimits& limits) {
    const std::string out_path = scratch_folder + "/stdout.txt";
    const std::string err_path = scratch_folder + "/stderr.txt";
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into words, which must not change from here on. The array is built before
    // the fork because the child may not allocate.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("cannot start " + program);
    }
    if (pid == 0) {
        become_command(program.c_str(), argv.data(), out_path.c_str(), err_path.c_str(), limits);
    }

    CommandResult result;
    const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
    int status = 0;
    while (true) {
        const pid_t finished = ::waitpid(pid, &status, WNOHANG);
        if (finished == pid) {
            break;
        }
        // An interrupted wait is no failure: it falls through to the deadline check and is tried
        // again.
        if (finished < 0 && errno != EINTR) {
            throw std::runtime_error("lost the run of " + program);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A command ended by a signal, such as the kill at the timeout, has no exit code and gives -1.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_all(out_path);
    result.err = read_all(err_path);
    return result;
}

}  // namespace talvoren::test
