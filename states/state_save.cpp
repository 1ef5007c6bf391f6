#include <exception>
#include <sstream>

#include "states/class_versions.h"
#include "states/state.h"

namespace talvoren {

Error State::save_state(std::ostream& out, const ProfileResolver& resolve_profiles) const {
    try {
        // Built in memory first: a stream that throws part-way could otherwise leave the
        // archive unable to close its objects.
        std::ostringstream document;
        {
            cereal::JSONOutputArchive archive(document, states::json_output_options());
            State resolved = *this;
            if (resolve_profiles) {
                // A profile that cannot be resolved is written as it stands.
                resolve_profiles(resolved);
            }
            archive(cereal::make_nvp("state", resolved));
        }
        out << document.str();
        out.flush();
        if (!out) {
            return Error(make_error_code(400), "Could not write the state document");
        }
        return Error();
    } catch (const std::exception& error) {
        return Error(make_error_code(400), error.what());
    }
}

}  // namespace talvoren
