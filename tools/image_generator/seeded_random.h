#pragma once

#include <cstdint>
#include <random>
#include <string_view>

#include "platform/fnv1a64.h"

namespace talvoren::image_generator {

// The draws of one image: seeded from its set's name and its index only, so every build makes
// the same bytes whatever order or thread the images are drawn in. The engine's output is fixed
// by the standard; the conversions below are ours, since the library's distributions are not.
class SeededRandom {
  public:
    SeededRandom(std::string_view set_name, std::uint64_t index)
        : engine_(fnv1a64(set_name) ^ ((index + 1) * 0x9E3779B97F4A7C15ull)) {}

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double between(double low, double high) { return low + (high - low) * unit(); }
    int integer(int low, int high_inclusive) {
        return low + static_cast<int>(unit() * (high_inclusive - low + 1));
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace talvoren::image_generator
