#include "bench/support/frames.h"

#include <cuda_runtime.h>

#include <cstdint>
#include <random>
#include <vector>

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::bench {

const void* stream() {
    static const cudaStream_t s = [] {
        cudaStream_t created = nullptr;
        cudaStreamCreate(&created);
        return created;
    }();
    return s;
}

Texture hdr_frame(const benchmark::State& state) {
    const auto width = static_cast<std::uint64_t>(state.range(0));
    const auto height = static_cast<std::uint64_t>(state.range(1));
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> value(0.0f, 1.5f);
    std::vector<float> texels(width * height * 4);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        texels[i] = i % 4 == 3 ? 1.0f : (i % 997 == 0 ? 40.0f : value(engine));
    }
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    return desc.make(stream(), texels.data());
}

Texture blank_like(const Texture& texture) {
    return texture->get_desc().make(stream());
}

}  // namespace talvoren::bench
