// talvoren-render: renders an image file through the plug-in in our OpenFX host.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/render/command_line.h"
#include "tools/render/decoder_limits.h"
#include "tools/render/param_text.h"
#include "tools/render/plugin_session.h"
#include "tools/render/render_job.h"

namespace {

void list_params(const std::string& bundle) {
    // An instance shows what describe defined plus what the plug-in fills in per instance,
    // such as the preset list.
    talvoren::render::PluginSession session(bundle);
    const std::unique_ptr<ofxhost::Instance> instance = session.create_instance();
    for (const auto& param : instance->effect().params().params()) {
        std::cout << talvoren::render::describe_param(*param) << '\n';
    }
}

// Errors end the command with one line; the plug-in's own texts may span several.
std::string one_line(const std::string& text) {
    std::string line;
    bool pending_space = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
            pending_space = !line.empty();
            continue;
        }
        if (pending_space) {
            line += ' ';
            pending_space = false;
        }
        line += c;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const talvoren::render::RenderRequest request = talvoren::render::parse_command_line(
            std::vector<std::string>(argv + 1, argv + argc), TALVOREN_BUNDLE_ROOT);
        if (request.help) {
            std::cout << talvoren::render::usage_text();
        } else if (request.list_params) {
            list_params(request.bundle);
        } else {
            // OpenEXR checks the declared size itself; only OpenCV's decoders need the restart.
            talvoren::render::run_render_job(request, [&] {
                talvoren::render::restart_with_decoder_limits(request.max_side, argv);
            });
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "talvoren-render: " << one_line(error.what()) << '\n';
        return 1;
    }
}
