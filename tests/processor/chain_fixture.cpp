/*
 * Shared support for the chain tests: it supplies one CUDA stream, builds and reads textures on
 * it, and reports which kernels ran. A test fills a texture through make_texture(), runs its chain
 * on chain_queue() and gets host pixels back from read(). ChainTest resets cudacpu around each
 * test, so launched() starts from an empty log.
 */
#include "tests/processor/chain_fixture.h"

#include <cuda.h>
#include <cuda_runtime.h>

#include "cudacpu/testing.h"

namespace talvoren::test {

const void* chain_queue() {
    // The static initialiser runs on the first call only, so each later call returns the same
    // pointer.
    static const void* stream = [] {
        // cuCtxCreate makes the new context current; it is popped once the stream is made.
        CUcontext context = nullptr;
        cuCtxCreate(&context, nullptr, 0, 0);
        cudaStream_t made = nullptr;
        cudaStreamCreate(&made);
        cuCtxPopCurrent(&context);
        return static_cast<const void*>(made);
    }();
    return stream;
}

Texture make_texture(std::uint64_t width, std::uint64_t height, const Pixels& pixels) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.pixel_format = TextureDesc::rgba32_float;
    return TextureHolder::Make(chain_queue(), desc, pixels.data());
}

Texture make_texture(std::uint64_t width, std::uint64_t height) {
    return make_texture(width, height, Pixels(width * height * 4, 0.0f));
}

Pixels read(const Texture& texture) {
    Pixels pixels(texture->get_width() * texture->get_height() * 4);
    const Error error = texture->get_contents(pixels.data(), pixels.size() * sizeof(float));
    EXPECT_FALSE(error) << error.message();
    return pixels;
}

Pixels ramp(std::uint64_t width, std::uint64_t height) {
    Pixels pixels;
    for (std::uint64_t i = 0; i < width * height; ++i) {
        // t runs from 0 to just below 1. Red climbs from -0.5 towards 1.5 and blue falls from 1.5
        // towards 0.5, so clamping in a kernel would show.
        const float t = static_cast<float>(i) / static_cast<float>(width * height);
        pixels.insert(pixels.end(), {-0.5f + 2.0f * t, t, 1.5f - t, 1.0f});
    }
    return pixels;
}

std::vector<std::string> launched() {
    std::vector<std::string> names;
    for (const cudacpu::testing::Launch& launch : cudacpu::testing::launches()) {
        names.push_back(launch.kernel);
    }
    return names;
}

void ChainTest::SetUp() {
    cudacpu::testing::reset();
    cudacpu::testing::set_nan_fill(true);
    chain_queue();
    cudacpu::testing::record_launches(true);
}

void ChainTest::TearDown() {
    cudacpu::testing::reset();
}

}  // namespace talvoren::test
