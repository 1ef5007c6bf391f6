#include "platform/launcher.h"

#include <utility>

#include "platform/posix_launcher.h"

namespace talvoren::platform {

Launcher::Launcher() : impl_(std::make_unique<impl::Launcher>()) {}

Launcher::~Launcher() = default;

Error Launcher::set_path(const std::string& path) {
    return impl_->set_path(path);
}

void Launcher::set_arguments(const std::vector<std::string>& arguments) {
    impl_->set_arguments(arguments);
}

Error Launcher::run() {
    return impl_->run();
}

void Launcher::set_callback(Callback callback) {
    impl_->set_callback(std::move(callback));
}

void Launcher::set_child_environment(const std::string& name, const std::string& value) {
    impl_->set_child_environment(name, value);
}

std::int32_t Launcher::get_status() const {
    return impl_->get_status();
}

}  // namespace talvoren::platform
