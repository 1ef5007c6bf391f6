/*
 * Uploads a cube of RGBA float texels as a 3D texture through TextureInput and presents it through
 * the CLut interface. The vector overload checks the length and passes on to the pointer overload,
 * which does the upload.
 */
#include "src/platforms/cuda/clut_cube_input.h"

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace {

constexpr int not_supported = 300;

Error no_texture() {
    return Error(make_error_code(not_supported), "Texture could not be created from the image");
}

}  // namespace

CLutCubeInput::CLutCubeInput(const void* command_queue)
    : TextureInput(command_queue, TextureDesc::rgba32_float) {}

Error CLutCubeInput::load_cube(const void* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        return no_texture();
    }
    // A cube even at size 1, so that kernels always sample it as a 3D texture.
    if (Error error = upload(data, size, size, size, TextureDesc::three_d)) {
        return error;
    }
    // Set only after the upload succeeds, so a failed load leaves the previous size.
    lut_size_ = size;
    return Error();
}

Error CLutCubeInput::load_cube(const std::vector<float>& pixels, std::size_t size) {
    // Four floats per texel: size 2 needs 2 * 2 * 2 * 4 = 32. An empty vector with size 0 passes
    // here and is refused by the overload below.
    if (pixels.size() != size * size * size * 4) {
        return no_texture();
    }
    return load_cube(pixels.data(), size);
}

const Texture& CLutCubeInput::get_texture() const {
    return TextureInput::get_texture();
}

Texture& CLutCubeInput::get_texture() {
    return TextureInput::get_texture();
}

std::size_t CLutCubeInput::get_lut_size() const {
    return lut_size_;
}

CLut::Type CLutCubeInput::get_lut_type() const {
    return lut_3d;
}

std::uint64_t CLutCubeInput::get_channels() const {
    const Texture& texture = get_texture();
    return texture ? texture->get_channels() : 0;
}

}  // namespace talvoren
