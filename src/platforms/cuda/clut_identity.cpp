/*
 * Builds lookup tables that leave colours unchanged by running one kernel over a newly made
 * texture. The derived constructors pick a kernel name, a texture description and an optional
 * level, and the shared base constructor makes the texture and launches. Without the wait flag the
 * kernel may still be running when the constructor returns, so work that reads the table belongs
 * on the same command queue.
 */
#include "src/platforms/cuda/clut_identity.h"

#include <cmath>

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace {

// The identity kernels write texel = grid x scale + offset: (1, 0) is the identity.
const CommandEncoder::vector<float, 2> identity_scale_offset{1.0f, 0.0f};
// The cube kernels take no level.
constexpr int no_level = -1;

TextureDesc table_desc(std::uint64_t width, std::uint64_t height, std::uint64_t depth,
                       TextureDesc::PixelFormat format, TextureDesc::Type type) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.channels = 4;
    desc.pixel_format = format;
    desc.type = type;
    return desc;
}

TextureDesc cube_desc(std::size_t size, TextureDesc::PixelFormat format) {
    return table_desc(size, size, size, format, TextureDesc::three_d);
}

// The side comes from the whole level, not from the size itself. Size 64 gives level 8 and a 512 x
// 512 texture; size 33 gives level 5 and 125 x 125, which holds a cube of 25 points per axis.
TextureDesc square_desc(std::size_t size, TextureDesc::PixelFormat format) {
    const auto level = static_cast<std::uint64_t>(CLut2DIdentity::level_of(size));
    const std::uint64_t side = level * level * level;
    return table_desc(side, side, 1, format, TextureDesc::two_d);
}

}  // namespace

CLutIdentity::CLutIdentity(const void* command_queue, const std::string& kernel_name,
                           std::size_t lut_size, Type type, const TextureDesc& desc, int level,
                           bool wait_until_completed, const std::string& library_path)
    : Function(command_queue, kernel_name, wait_until_completed, library_path),
      lut_size_(lut_size),
      type_(type),
      texture_(desc.make(command_queue)) {
    // The launch sits in the body because it needs both the kernel held by the Function base and
    // texture_, which are initialised before it.
    execute([&](CommandEncoder& encoder) {
        encoder.set(texture_, 0);
        encoder.set(identity_scale_offset, 1);
        // Argument 2 is bound only for a kernel that takes a level; the cube kernels get two
        // arguments.
        if (level >= 0) {
            encoder.set(level, 2);
        }
        // The grid is the texture's own size, so the kernel covers each texel once.
        return encoder_size_from_texture(texture_);
    });
}

std::uint64_t CLutIdentity::get_channels() const {
    return texture_ ? texture_->get_channels() : 0;
}

CLut3DIdentity::CLut3DIdentity(const void* command_queue, const CLut::Options& options,
                               bool wait_until_completed, const std::string& library_path)
    : CLutIdentity(command_queue, "kernel_make3DLut", options.lut_size, lut_3d,
                   cube_desc(options.lut_size, options.pixel_format), no_level,
                   wait_until_completed, library_path) {}

CLut3DIdentity::CLut3DIdentity(const void* command_queue, std::size_t lut_size,
                               bool wait_until_completed, const std::string& library_path)
    : CLut3DIdentity(command_queue, CLut::Options{lut_size, TextureDesc::rgba32_float},
                     wait_until_completed, library_path) {}

int CLut2DIdentity::level_of(std::size_t lut_size) {
    return static_cast<int>(std::floor(std::sqrt(static_cast<float>(lut_size))));
}

// The texture's side and the level argument both derive from options.lut_size through level_of.
// They must agree, since the kernel places the slices of the cube by level.
CLut2DIdentity::CLut2DIdentity(const void* command_queue, const CLut::Options& options,
                               bool wait_until_completed, const std::string& library_path)
    : CLutIdentity(command_queue, "kernel_make2DLut", options.lut_size, lut_2d,
                   square_desc(options.lut_size, options.pixel_format), level_of(options.lut_size),
                   wait_until_completed, library_path) {}

CLut2DIdentity::CLut2DIdentity(const void* command_queue, std::size_t lut_size,
                               bool wait_until_completed, const std::string& library_path)
    : CLut2DIdentity(command_queue, CLut::Options{lut_size, TextureDesc::rgba32_float},
                     wait_until_completed, library_path) {}

// The layout reported is lut_3d, matching the cube texture, so code that chooses by get_lut_type
// handles this table as a 3D one.
CLut1DIdentity::CLut1DIdentity(const void* command_queue, std::size_t lut_size,
                               bool wait_until_completed, const std::string& library_path)
    : CLutIdentity(command_queue, "kernel_make1DLut", lut_size, lut_3d,
                   cube_desc(lut_size, TextureDesc::rgba32_float), no_level, wait_until_completed,
                   library_path) {}

}  // namespace talvoren
