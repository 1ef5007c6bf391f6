#pragma once

#include <map>

#include "platform/launcher_protocol.h"

namespace talvoren::platform {

namespace posix {

// Starts the program with posix_spawn and an argument vector: no shell sees the arguments, so
// quotes, blanks, ';' or '$' in them are plain bytes. The program inherits the environment (with
// the values set_child_environment gave it over it) and the current folder, and no descriptor
// beyond standard input, output and error.
class Launcher : public LauncherProtocol {
  public:
    Error set_path(const std::string& path) override;
    void set_arguments(const std::vector<std::string>& arguments) override;
    Error run() override;
    void set_callback(Callback callback) override;
    void set_child_environment(const std::string& name, const std::string& value) override;
    std::int32_t get_status() const override { return status_; }

  private:
    // The program and its arguments as one line, each argument in double quotes, for messages.
    std::string command_line() const;
    // "NAME=value" entries: the inherited environment with the child's own values over it.
    std::vector<std::string> child_environment() const;

    std::string path_;
    std::vector<std::string> arguments_;
    std::int32_t status_ = -1;
    Callback callback_;
    std::map<std::string, std::string> child_values_;
};

}  // namespace posix

namespace impl {
using Launcher = posix::Launcher;
}

}  // namespace talvoren::platform
