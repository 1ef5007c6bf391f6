#include "src/platforms/cuda/clut_identity.h"

#include <cmath>

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace {

// The identity kernels write texel = grid x scale + offset: (1, 0) is the identity.
const CommandEncoder::vector<float, 2> identity_scale_offset{1.0f, 0.0f};

Texture make_cube(const void* command_queue, std::uint64_t side, std::uint64_t height,
                  std::uint64_t depth, TextureDesc::PixelFormat format, TextureDesc::Type type) {
    TextureDesc desc;
    desc.width = side;
    desc.height = height;
    desc.depth = depth;
    desc.channels = 4;
    desc.pixel_format = format;
    desc.type = type;
    return desc.make(command_queue);
}

// Fills the texture once; arguments 0 the texture, 1 the scale and offset, then more's.
template <typename More>
void fill(Function& function, const Texture& texture, const More& more) {
    function.execute([&](CommandEncoder& encoder) {
        encoder.set(texture, 0);
        encoder.set(identity_scale_offset, 1);
        more(encoder);
        return encoder_size_from_texture(texture);
    });
}

std::uint64_t channels_of(const Texture& texture) {
    return texture ? texture->get_channels() : 0;
}

}  // namespace

CLut3DIdentity::CLut3DIdentity(const void* command_queue, const CLut::Options& options,
                               bool wait_until_completed, const std::string& library_path)
    : Function(command_queue, "kernel_make3DLut", wait_until_completed, library_path),
      lut_size_(options.lut_size),
      texture_(make_cube(command_queue, lut_size_, lut_size_, lut_size_, options.pixel_format,
                         TextureDesc::three_d)) {
    fill(*this, texture_, [](CommandEncoder&) {});
}

CLut3DIdentity::CLut3DIdentity(const void* command_queue, std::size_t lut_size,
                               bool wait_until_completed, const std::string& library_path)
    : CLut3DIdentity(command_queue, CLut::Options{lut_size, TextureDesc::rgba32_float},
                     wait_until_completed, library_path) {}

std::uint64_t CLut3DIdentity::get_channels() const {
    return channels_of(texture_);
}

int CLut2DIdentity::level_of(std::size_t lut_size) {
    return static_cast<int>(std::floor(std::sqrt(static_cast<float>(lut_size))));
}

CLut2DIdentity::CLut2DIdentity(const void* command_queue, const CLut::Options& options,
                               bool wait_until_completed, const std::string& library_path)
    : Function(command_queue, "kernel_make2DLut", wait_until_completed, library_path),
      lut_size_(options.lut_size) {
    const int level = level_of(lut_size_);
    const auto side = static_cast<std::uint64_t>(level) * level * level;
    texture_ = make_cube(command_queue, side, side, 1, options.pixel_format, TextureDesc::two_d);
    fill(*this, texture_, [level](CommandEncoder& encoder) { encoder.set(level, 2); });
}

CLut2DIdentity::CLut2DIdentity(const void* command_queue, std::size_t lut_size,
                               bool wait_until_completed, const std::string& library_path)
    : CLut2DIdentity(command_queue, CLut::Options{lut_size, TextureDesc::rgba32_float},
                     wait_until_completed, library_path) {}

std::uint64_t CLut2DIdentity::get_channels() const {
    return channels_of(texture_);
}

CLut1DIdentity::CLut1DIdentity(const void* command_queue, std::size_t lut_size,
                               bool wait_until_completed, const std::string& library_path)
    : Function(command_queue, "kernel_make1DLut", wait_until_completed, library_path),
      lut_size_(lut_size),
      texture_(make_cube(command_queue, lut_size, lut_size, lut_size, TextureDesc::rgba32_float,
                         TextureDesc::three_d)) {
    fill(*this, texture_, [](CommandEncoder&) {});
}

std::uint64_t CLut1DIdentity::get_channels() const {
    return channels_of(texture_);
}

}  // namespace talvoren
