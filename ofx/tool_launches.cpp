#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ofx/interaction.h"
#include "platform/bundle_paths.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "src/film/user.h"
#include "src/profiles_gpu/profile_caches.h"

namespace talvoren::ofx {
namespace {

constexpr char cubewright_prefix[] = "Cubewright: ";
constexpr char stockreel_prefix[] = "Stockreel: ";
constexpr char preset_extension[] = ".tvpreset";
// Names tried after the plain one when it is taken, before the export gives up.
constexpr int preset_name_attempts = 1000;
constexpr std::uint32_t print_media_feature = 0x40;

// Read once, when the library loads.
const std::string& preset_folder() {
    static const std::string folder = temp_folder_path() + "/";
    return folder;
}
[[maybe_unused]] const bool preset_folder_settled = !preset_folder().empty();

std::string failure_text(const char* prefix, const std::string& text, const std::string& tool) {
    return prefix + text + " \n\n" + "Talvoren installation path: " + tool + " \n\n";
}

Error system_error(const std::string& what) {
    return Error(make_error_code(400), what + ": " + std::strerror(errno));
}

// A new file that only its owner can read and write, at <stem>.tvpreset or, when something
// (a file, a link) is at that name already, at the first free <stem>_<n>.tvpreset; whatever
// was there is left alone.
Error create_preset_file(const std::string& stem, std::string& path, int& descriptor) {
    for (int attempt = 0; attempt <= preset_name_attempts; ++attempt) {
        path = stem;
        if (attempt > 0) {
            path += '_';
            path += std::to_string(attempt);
        }
        path += preset_extension;
        descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
        if (descriptor >= 0) {
            return {};
        }
        if (errno != EEXIST) {
            return system_error("Could not create " + path);
        }
    }
    return Error(make_error_code(400), "No free preset file name at " + stem + preset_extension);
}

Error write_all(int descriptor, const std::string& text) {
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t step = ::write(descriptor, text.data() + written, text.size() - written);
        if (step < 0) {
            if (errno == EINTR) {
                continue;
            }
            return system_error("Could not write the preset file");
        }
        written += static_cast<std::size_t>(step);
    }
    return {};
}

// Writes the State's document, its profiles resolved for the user, to a new preset file and
// names it in `path`. On failure no file is left behind.
Error write_preset_file(const State& state, const platform::User& user, const std::string& stem,
                        std::string& path) {
    std::ostringstream document;
    if (Error saved = state.save_state(document, user)) {
        return saved;
    }
    int descriptor = -1;
    if (Error created = create_preset_file(stem, path, descriptor)) {
        return created;
    }
    Error written = write_all(descriptor, document.str());
    if (::close(descriptor) != 0 && !written) {
        written = system_error("Could not write the preset file");
    }
    if (written) {
        ::unlink(path.c_str());
    }
    return written;
}

// Runs the prepared launcher with the Qt scale the tools expect, in their environment only.
Error run_tool(platform::Launcher& launcher) {
    launcher.set_child_environment("QT_SCALE_FACTOR", "1");
    return launcher.run();
}

}  // namespace

void Interaction::set_apps_folder(std::string folder) {
    std::lock_guard lock(instance_mutex);
    apps_folder = std::move(folder);
}

void Interaction::open_cubewright() {
    std::lock_guard lock(instance_mutex);
    const std::string tool = apps_folder + "/Cubewright";
    const auto fail = [&](const std::string& text) {
        const std::string message = failure_text(cubewright_prefix, text, tool);
        sendMessage(OFX::Message::eMessageError, message, message);
    };
    platform::Launcher launcher;
    if (const Error error = launcher.set_path(tool)) {
        fail(error.message());
        return;
    }
    if (!user) {
        fail("user container error");
        return;
    }
    if (const Error error = make_directories(preset_folder())) {
        fail(error.message());
    }
    const std::string app_name = user->get_app_name();
    const std::string stem = preset_folder() + app_name + "_" +
                             std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string preset;
    if (const Error error = write_preset_file(current_state, *user, stem, preset)) {
        fail(error.message());
        return;
    }
    launcher.set_arguments({"-c", app_name, "--title", "Talvoren Cubewright", "--gpu-lib-path",
                            default_library_path(), "--installation-path", plugin_bundle_path(),
                            "--profile-state-file", preset, "--scale-mode-off"});
    // The launcher calls back after a failed start too, so the file goes in both cases.
    launcher.set_callback([preset](std::int32_t, std::int32_t) { ::unlink(preset.c_str()); });
    Error ran;
    try {
        ran = run_tool(launcher);
    } catch (...) {
        ::unlink(preset.c_str());
        throw;
    }
    if (ran) {
        fail(ran.message());
    }
}

void Interaction::open_stockreel() {
    std::lock_guard lock(instance_mutex);
    const std::string tool = apps_folder + "/Stockreel";
    const auto post = [this](const std::string& message) {
        sendMessage(OFX::Message::eMessageError, message, message);
    };
    try {
        platform::Launcher launcher;
        if (const Error error = launcher.set_path(tool)) {
            post(failure_text(stockreel_prefix, error.message(), tool));
            return;
        }
        if (!user) {
            return;
        }
        std::vector<std::string> arguments = {"--container", user->get_app_name(), "--title", title,
                                              "--scale-mode-off"};
        // Set at all, even to nothing.
        if (std::getenv("TALVOREN_TEST_MODE_PROFILES") != nullptr) {
            arguments.emplace_back("--published-mode");
        }
        if ((features & print_media_feature) == 0) {
            arguments.emplace_back("--disable-print-media");
        }
        launcher.set_arguments(arguments);
        // Profiles downloaded meanwhile are loaded afresh.
        launcher.set_callback([](std::int32_t, std::int32_t) { clear_profile_caches(); });
        if (const Error error = run_tool(launcher)) {
            post(failure_text(stockreel_prefix, error.message(), tool));
        }
    } catch (const std::exception& error) {
        post(std::string(stockreel_prefix) + error.what());
    } catch (...) {
        post(std::string(stockreel_prefix) + "unknown error");
    }
}

}  // namespace talvoren::ofx
