/*
 * Turns max_side into three environment strings, returns when getenv already yields exactly those,
 * and otherwise sets them and runs the same binary again with argv, where the comparison succeeds
 * and ends the cycle.
 */
#include "tools/render/decoder_limits.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace talvoren::render {

void restart_with_decoder_limits(int max_side, char** argv) {
    const std::string side = std::to_string(max_side);
    // The pixel limit is the square, multiplied in 64 bits: 8192 gives 67108864, while an int
    // product would overflow from 46341 on.
    const std::pair<const char*, std::string> limits[] = {
        {"OPENCV_IO_MAX_IMAGE_WIDTH", side},
        {"OPENCV_IO_MAX_IMAGE_HEIGHT", side},
        {"OPENCV_IO_MAX_IMAGE_PIXELS", std::to_string(static_cast<std::uint64_t>(max_side) *
                                                      static_cast<std::uint64_t>(max_side))},
    };
    bool in_place = true;
    for (const auto& [name, value] : limits) {
        const char* current = std::getenv(name);
        in_place = in_place && current != nullptr && value == current;
    }
    if (in_place) {
        return;
    }
    for (const auto& [name, value] : limits) {
        ::setenv(name, value.c_str(), 1);
    }
    // The running binary itself, whatever argv[0] says and wherever the command was found.
    ::execv("/proc/self/exe", argv);
}

}  // namespace talvoren::render
