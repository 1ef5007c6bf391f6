/*
 * Loads a square LUT image through the TextureInput operations and derives the LUT size from the
 * texture that results. Each load override forwards to its base version and passes the returned
 * Error through sized, which updates the size on success and hands the Error back unchanged. A new
 * load overload has to follow the same path, or the size would go stale.
 */
#include "src/platforms/cuda/clut_square_input.h"

#include <cmath>

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

CLutSquareInput::CLutSquareInput(const void* command_queue)
    : TextureInput(command_queue, TextureDesc::rgba32_float) {}

const Texture& CLutSquareInput::get_texture() const {
    // The qualified name is required: an unqualified call would find this override again and
    // recurse without end.
    return TextureInput::get_texture();
}

Texture& CLutSquareInput::get_texture() {
    return TextureInput::get_texture();
}

std::size_t CLutSquareInput::get_lut_size() const {
    return lut_size_;
}

CLut::Type CLutSquareInput::get_lut_type() const {
    return lut_2d;
}

std::uint64_t CLutSquareInput::get_channels() const {
    const Texture& texture = get_texture();
    return texture ? texture->get_channels() : 0;
}

Error CLutSquareInput::load_from_data(const char* data, std::size_t length) {
    return sized(TextureInput::load_from_data(data, length));
}

Error CLutSquareInput::load_from_data(const std::vector<std::uint8_t>& encoded) {
    return sized(TextureInput::load_from_data(encoded));
}

Error CLutSquareInput::load_from_image(const void* pixels, std::size_t width, std::size_t height,
                                       std::size_t depth) {
    return sized(TextureInput::load_from_image(pixels, width, height, depth));
}

Error CLutSquareInput::load_from_image(const std::vector<float>& pixels, std::size_t width,
                                       std::size_t height) {
    return sized(TextureInput::load_from_image(pixels, width, height));
}

Error CLutSquareInput::load_from_image(const std::vector<std::uint8_t>& pixels, std::size_t width,
                                       std::size_t height) {
    return sized(TextureInput::load_from_image(pixels, width, height));
}

Error CLutSquareInput::load_from_image(const std::vector<std::uint8_t>& pixels, std::size_t width,
                                       std::size_t height, std::size_t depth) {
    return sized(TextureInput::load_from_image(pixels, width, height, depth));
}

// The argument is evaluated first, so the load has finished and get_texture already shows its
// result. A set Error means failure and leaves the earlier size in place.
Error CLutSquareInput::sized(Error loaded) {
    if (!loaded) {
        const Texture& texture = get_texture();
        if (!texture) {
            lut_size_ = 0;
        } else {
            // The width is level^3, so its cube root gives the level: 125 gives 5 and a size of
            // 25. Rounding is needed because the float power can land just below the whole number,
            // where plain truncation would lose a level.
            const auto level = static_cast<std::size_t>(static_cast<int>(
                std::roundf(powf(static_cast<float>(texture->get_width()), 0.33333334f))));
            lut_size_ = level * level;
        }
    }
    return loaded;
}

}  // namespace talvoren
