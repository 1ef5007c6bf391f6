#pragma once

#include <cstdint>

namespace talvoren {

// Refers to a 3D LUT that the program carries in its data; copies share the samples. A
// reference that is not present points at a one-entry placeholder so that no reader ever
// meets a null pointer.
struct EmbeddedLut3D {
    bool present = false;
    std::int32_t size = 1;  // edge length
    std::int32_t channels = 4;
    const float* samples = placeholder_samples();

    bool operator==(const EmbeddedLut3D&) const = default;

    static const float* placeholder_samples();
};

}  // namespace talvoren
