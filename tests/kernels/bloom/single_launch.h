// One bloom kernel launched on its own, outside its host class, and the images its reference
// tests feed it.
#pragma once

#include <functional>

#include "kernels/core/kernel.h"
#include "tests/kernels/bloom/glow_reference.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren::test {

// One launch of `kernel` from source into destination (bound as the base binds them), with the
// arguments `bind` adds.
inline void launch_alone(const char* kernel, const Texture& source, const Texture& destination,
                         const std::function<void(CommandEncoder&)>& bind) {
    Kernel step(stream(), kernel, source, destination, false, "");
    step.setup_callback = [&](CommandEncoder& encoder) {
        bind(encoder);
        return CommandEncoder::Size{};
    };
    step.process();
}

// A width x height image of pixel(x, y).
inline Image reference_image(int width, int height,
                             const std::function<glow_reference::Colour(int, int)>& pixel) {
    Image expected(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            expected.at(x, y) = glow_reference::rgba(pixel(x, y));
        }
    }
    return expected;
}

}  // namespace talvoren::test
