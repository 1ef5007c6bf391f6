/*
 * Passes each call on to the impl::UserHolder made in the constructor and returns its result
 * unchanged. The one decision taken here is in set_value, which turns writes away when the
 * read-only flag is set.
 */
#include "platform/user_holder.h"

namespace talvoren::platform {

// The implementation learns only whether the read-only bit is set: flags of 6 include bit 2 and
// give true, flags of 4 give false. The full set stays in flags_ for get_flags.
UserHolder::UserHolder(const std::string& app_name, const std::string& old_app_name,
                       std::uint32_t flags)
    : flags_(flags),
      impl_(std::make_shared<impl::UserHolder>(app_name, old_app_name,
                                               (flags & preferences_read_only) != 0)) {}

UserHolder::~UserHolder() = default;

std::string UserHolder::get_app_name() const {
    return impl_->get_app_name();
}

std::string UserHolder::get_user_name() const {
    return impl_->get_user_name();
}

std::string UserHolder::get_display_name() const {
    return impl_->get_display_name();
}

std::string UserHolder::get_folder() const {
    return impl_->get_folder();
}

std::string UserHolder::get_preferences_path() const {
    return impl_->get_preferences_path();
}

Expected<nlohmann::json> UserHolder::get_value(const std::string& key) const {
    return impl_->get_value(key);
}

std::string UserHolder::get_os_version() const {
    return impl_->get_os_version();
}

Error UserHolder::set_value(const nlohmann::json& value, const std::string& key) {
    if (flags_ & preferences_read_only) {
        return Error(make_error_code(604), "Preference db is read only");
    }
    return impl_->set_value(value, key);
}

Error UserHolder::check_preferences() const {
    return impl_->check_preferences();
}

}  // namespace talvoren::platform
