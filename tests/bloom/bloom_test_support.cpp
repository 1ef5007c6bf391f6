/*
 * Gives the bloom tests their shared stream, host images, transfers to and from textures, and the
 * launch record. Data goes from an Image through upload() to a texture, through the kernel under
 * test, and back through download(). The transfers and the kernels use the one stream from
 * bloom_stream(). Recorded launches are global state, so start_recording() has to run before each
 * test that reads them.
 */
#include "tests/bloom/bloom_test_support.h"

#include <cuda_runtime.h>

#include <cstring>
#include <random>
#include <stdexcept>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::test {

const void* bloom_stream() {
    // A local static is initialised once, even with several threads. If creation throws, it stays
    // uninitialised and the next call tries again.
    static const cudaStream_t stream = [] {
        cudaStream_t s = nullptr;
        if (cudaStreamCreate(&s) != cudaSuccess) {
            throw std::runtime_error("cudaStreamCreate failed");
        }
        return s;
    }();
    return stream;
}

Image::Image(int w, int h, Rgba fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

Image random_image(int width, int height, float low, float high, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> value(low, high);
    Image image(width, height);
    for (Rgba& p : image.pixels) {
        // Braced initialisers are evaluated left to right, so the draws go to r, g, b in a fixed
        // order and a seed repeats its image.
        p = {value(engine), value(engine), value(engine), 1.0f};
    }
    return image;
}

Texture upload(const Image& image, TextureDesc::PixelFormat format) {
    TextureDesc desc;
    desc.width = static_cast<std::uint64_t>(image.width);
    desc.height = static_cast<std::uint64_t>(image.height);
    desc.pixel_format = format;
    return desc.make(bloom_stream(), image.pixels.data());
}

Texture blank(int width, int height, TextureDesc::PixelFormat format) {
    TextureDesc desc;
    desc.width = static_cast<std::uint64_t>(width);
    desc.height = static_cast<std::uint64_t>(height);
    desc.pixel_format = format;
    return desc.make(bloom_stream());
}

Image download(const Texture& texture) {
    Image image(static_cast<int>(texture->get_width()), static_cast<int>(texture->get_height()));
    // The buffer holds four floats, 16 bytes, per texel whatever the texture's own format.
    const Error error =
        texture->get_contents(image.pixels.data(), image.pixels.size() * sizeof(Rgba));
    if (error) {
        throw std::runtime_error("read-back failed: " + error.message());
    }
    return image;
}

std::vector<std::string> recorded_launches() {
    std::vector<std::string> names;
    for (const cudacpu::testing::Launch& launch : cudacpu::testing::launches()) {
        names.push_back(launch.kernel + " " + std::to_string(launch.grid.x) + "x" +
                        std::to_string(launch.grid.y));
    }
    return names;
}

void start_recording() {
    // Fixture members are built before SetUp, so launches made while preparing them are dropped
    // here too.
    cudacpu::testing::reset();
    cudacpu::testing::record_launches(true);
    cudacpu::testing::clear_launches();
}

}  // namespace talvoren::test
