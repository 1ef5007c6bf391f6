#include "src/platforms/cuda/clut_cube_input.h"

#include <exception>

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace {

constexpr int not_supported = 300;
constexpr int texture_failure = 400;

}  // namespace

CLutCubeInput::CLutCubeInput(const void* command_queue) : command_queue_(command_queue) {}

Error CLutCubeInput::load_cube(const void* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        return Error(make_error_code(not_supported), "Texture could not be created from the image");
    }
    TextureDesc desc;
    desc.width = size;
    desc.height = size;
    desc.depth = size;
    desc.channels = 4;
    desc.pixel_format = TextureDesc::rgba32_float;
    // A cube even at size 1, so that kernels always sample it as a 3D texture.
    desc.type = TextureDesc::three_d;
    desc.mem_flags = 1;
    try {
        Texture texture = TextureHolder::Make(command_queue_, desc, data, false);
        if (!texture) {
            return Error(make_error_code(not_supported),
                         "Texture could not be created from the image");
        }
        texture_ = std::move(texture);
    } catch (const std::exception& error) {
        return Error(make_error_code(texture_failure), error.what());
    }
    lut_size_ = size;
    return Error();
}

Error CLutCubeInput::load_cube(const std::vector<float>& pixels, std::size_t size) {
    if (pixels.size() != size * size * size * 4) {
        return Error(make_error_code(not_supported), "Texture could not be created from the image");
    }
    return load_cube(pixels.data(), size);
}

const Texture& CLutCubeInput::get_texture() const {
    return texture_;
}

Texture& CLutCubeInput::get_texture() {
    return texture_;
}

std::size_t CLutCubeInput::get_lut_size() const {
    return lut_size_;
}

CLut::Type CLutCubeInput::get_lut_type() const {
    return lut_3d;
}

std::uint64_t CLutCubeInput::get_channels() const {
    return texture_ ? texture_->get_channels() : 0;
}

}  // namespace talvoren
