#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace talvoren::platform {

// Starts an external program, waits for it to end, then reports through a callback.
class LauncherProtocol {
  public:
    using Callback = std::function<void(std::int32_t process_id, std::int32_t result)>;

    // Error 602 when the program cannot be read; the earlier path is then kept.
    virtual Error set_path(const std::string& path) = 0;
    // Each argument reaches the program as one argv entry, byte for byte.
    virtual void set_arguments(const std::vector<std::string>& arguments) = 0;
    // Blocks until the program ends. The callback gets (process id, 0) after a run, or (-1, -1)
    // when the program could not be started, which also returns Error 500.
    virtual Error run() = 0;
    virtual void set_callback(Callback callback) = 0;
    // Gives the program `name`=`value` in its environment, over an inherited value; the
    // caller's own environment stays as it is.
    virtual void set_child_environment(const std::string& name, const std::string& value) = 0;
    // -1: no operation sets a status.
    virtual std::int32_t get_status() const = 0;
    virtual ~LauncherProtocol() = default;
};

}  // namespace talvoren::platform
