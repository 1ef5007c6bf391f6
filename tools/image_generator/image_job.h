#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvoren::image_generator {

// One image of a family: the set it belongs to, its index there, and how to encode it.
struct ImageJob {
    std::string set_name;
    std::size_t index = 0;
    std::uint64_t pixels = 0;  // to start the largest images first
    std::function<std::vector<std::uint8_t>()> encode;
};

}  // namespace talvoren::image_generator
