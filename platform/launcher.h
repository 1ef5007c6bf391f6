#pragma once

#include <memory>

#include "platform/launcher_protocol.h"

namespace talvoren::platform {

// What callers create: forwards every operation to the platform's implementation.
class Launcher : public LauncherProtocol {
  public:
    Launcher();
    ~Launcher() override;

    Error set_path(const std::string& path) override;
    void set_arguments(const std::vector<std::string>& arguments) override;
    Error run() override;
    void set_callback(Callback callback) override;
    void set_child_environment(const std::string& name, const std::string& value) override;
    std::int32_t get_status() const override;

  private:
    std::unique_ptr<LauncherProtocol> impl_;
};

}  // namespace talvoren::platform
