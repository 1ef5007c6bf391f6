/*
 * Turns the program's arguments into a RenderRequest, or throws a runtime_error whose text can be
 * shown to the user. One pass over the arguments fills in options and collects the remaining words
 * as file names; the file count is checked after the pass, because it depends on whether help or
 * the parameter list was requested. No file is opened here.
 */
#include "tools/render/command_line.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace talvoren::render {
namespace {

// Marked noreturn so that callers need no return statement after a failure.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + " (see --help)");
}

template <class T>
T parse_number(const std::string& option, const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars ignores the locale and skips no leading spaces. Comparing ptr with the end
    // rejects trailing text, so "12px" fails, as do an empty string and a number too large for T.
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) {
        fail(option + " takes a number, not \"" + text + "\"");
    }
    return value;
}

}  // namespace

// The arguments must not include the program name, which would be counted as a file. When an
// option is repeated the last value wins, except for --set, which keeps every assignment in order.
RenderRequest parse_command_line(const std::vector<std::string>& arguments,
                                 const std::string& default_bundle) {
    RenderRequest request;
    request.bundle = default_bundle;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves i past the value so that the loop does not read it again. The next word is taken
        // whatever it looks like, which is what lets "--time -1" work.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                fail(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            request.help = true;
        } else if (argument == "--list-params") {
            request.list_params = true;
        } else if (argument == "--set") {
            const std::string& assignment = value();
            // Splits at the first equals sign, so "a=b=c" sets a to "b=c" and "a=" sets an empty
            // value. An empty id is refused.
            const std::size_t equals = assignment.find('=');
            if (equals == std::string::npos || equals == 0) {
                fail("--set takes id=value, not \"" + assignment + "\"");
            }
            request.settings.emplace_back(assignment.substr(0, equals),
                                          assignment.substr(equals + 1));
        } else if (argument == "--preset") {
            request.preset = value();
        } else if (argument == "--quality") {
            request.quality = value();
        } else if (argument == "--depth") {
            const std::string& text = value();
            request.depth = parse_sample_depth(text);
            if (!request.depth) {
                fail("--depth takes 8, 16 or float, not \"" + text + "\"");
            }
        } else if (argument == "--max-size") {
            request.max_side = parse_number<int>(argument, value());
            if (request.max_side < 1) {
                fail("--max-size must be at least 1");
            }
        } else if (argument == "--time") {
            request.time = parse_number<double>(argument, value());
            // from_chars accepts "inf" and "nan" for a double, so they have to be turned away
            // here.
            if (!std::isfinite(request.time)) {
                fail("--time must be finite");
            }
        } else if (argument == "--memory") {
            const std::string& text = value();
            if (text == "host") {
                request.memory = RenderRequest::Memory::host;
            } else if (text == "cuda-stream") {
                request.memory = RenderRequest::Memory::cuda_stream;
            } else if (text == "cuda") {
                request.memory = RenderRequest::Memory::cuda;
            } else {
                fail("--memory takes host, cuda-stream or cuda, not \"" + text + "\"");
            }
        } else if (argument == "--bundle") {
            // Replaces the default bundle, and also applies to --list-params.
            request.bundle = value();
        } else if (argument.starts_with("-") && argument.size() > 1) {
            fail("unknown option " + argument);
        } else {
            files.push_back(argument);
        }
    }
    // Help takes precedence over the checks below, so it needs no files. A bad option anywhere on
    // the line has already thrown by now.
    if (request.help) {
        return request;
    }
    if (request.list_params) {
        if (!files.empty()) {
            fail("--list-params takes no image files");
        }
        // Input and output are left unset, so callers must look at list_params and help before
        // using them.
        return request;
    }
    if (files.size() != 2) {
        fail("expected an input and an output image file");
    }
    // Order matters: the first file is read and the second written, wherever options stand between
    // them.
    request.input = files[0];
    request.output = files[1];
    return request;
}

// Kept by hand, so a new option in parse_command_line() must be added here too. The parser does
// not set the quoted defaults of 8192 and 0; they have to agree with the initial values in
// RenderRequest.
std::string usage_text() {
    return "usage: talvoren-render INPUT OUTPUT [options]\n"
           "       talvoren-render --list-params [--bundle PATH]\n"
           "\n"
           "Renders INPUT through the Talvoren Bloom plug-in and writes OUTPUT.\n"
           "Images: .png (8 or 16 bit), .tif/.tiff (16 bit or float), .exr (float).\n"
           "\n"
           "  --set ID=VALUE    set a parameter (repeatable); --list-params shows them;\n"
           "                    a bloom slider leaves the default preset for custom\n"
           "  --preset NAME     choose a bloom preset by its name or id\n"
           "  --quality NAME    the precision choice, by its name or id\n"
           "  --depth D         output sample depth: 8, 16 or float\n"
           "  --max-size N      refuse frames wider or taller than N pixels (default 8192)\n"
           "  --time T          frame time of the render (default 0)\n"
           "  --memory M        images in host memory (default), cuda-stream or cuda\n"
           "  --bundle PATH     the plug-in bundle to load\n"
           "  --list-params     print every parameter with its type, default and range\n";
}

}  // namespace talvoren::render
