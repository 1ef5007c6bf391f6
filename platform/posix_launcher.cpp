#include "platform/posix_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/files.h"

extern char** environ;

namespace talvoren::platform::posix {

namespace {

// Waits until the child has ended. With SIGCHLD ignored by the host the child is reaped by the
// system and waitpid reports ECHILD once it has gone, which also means it ended.
void wait_for_exit(pid_t process_id) {
    int status = 0;
    while (::waitpid(process_id, &status, 0) == -1 && errno == EINTR) {
    }
}

}  // namespace

Error Launcher::set_path(const std::string& path) {
    if (const Error access = check_file_access(path, file_readable)) {
        return Error(make_error_code(602), access.message());
    }
    path_ = path;
    return {};
}

void Launcher::set_arguments(const std::vector<std::string>& arguments) {
    arguments_ = arguments;
}

void Launcher::set_callback(Callback callback) {
    callback_ = std::move(callback);
}

void Launcher::set_child_environment(const std::string& name, const std::string& value) {
    child_values_[name] = value;
}

std::vector<std::string> Launcher::child_environment() const {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (!child_values_.contains(std::string(text.substr(0, text.find('='))))) {
            entries.emplace_back(text);
        }
    }
    for (const auto& [name, value] : child_values_) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::string Launcher::command_line() const {
    std::string line = path_;
    for (const std::string& argument : arguments_) {
        line += " \"" + argument + "\"";
    }
    return line;
}

Error Launcher::run() {
    std::vector<char*> argv;
    argv.reserve(arguments_.size() + 2);
    argv.push_back(path_.data());
    for (std::string& argument : arguments_) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = child_environment();
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t process_id = -1;
    const int failure =
        ::posix_spawn(&process_id, path_.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    if (failure != 0) {
        if (callback_) {
            callback_(-1, -1);
        }
        return Error(make_error_code(500),
                     format_error_message("CreateProcess failed for %s", command_line().c_str()));
    }
    wait_for_exit(process_id);
    if (callback_) {
        callback_(process_id, 0);
    }
    return {};
}

}  // namespace talvoren::platform::posix
