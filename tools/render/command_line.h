#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/render/image_file.h"

namespace talvoren::render {

// What one run of talvoren-render is asked to do.
struct RenderRequest {
    bool list_params = false;
    bool help = false;
    std::string input;
    std::string output;
    // --set id=value, in the order given; later settings of one id win.
    std::vector<std::pair<std::string, std::string>> settings;
    std::optional<std::string> preset;
    std::optional<std::string> quality;
    std::optional<SampleDepth> depth;
    // Frames wider or taller than this are refused before the plug-in sees them.
    int max_side = 8192;
    double time = 0.0;
    // Image memory handed to the plug-in: host memory, or device memory with or without a
    // stream of the host's own.
    enum class Memory { host, cuda_stream, cuda } memory = Memory::host;
    std::string bundle;
};

// Throws std::runtime_error with a one-line reason for arguments that make no request.
RenderRequest parse_command_line(const std::vector<std::string>& arguments,
                                 const std::string& default_bundle);

std::string usage_text();

}  // namespace talvoren::render
