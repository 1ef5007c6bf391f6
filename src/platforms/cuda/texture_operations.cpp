// TextureHolder::Crop, Flip and Rotate90: one kernel each, one thread per destination pixel.
#include <cmath>
#include <stdexcept>
#include <string>

#include "src/platforms/cuda/function.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace {

// The kernels take 2D texture records; another record would be read past its end.
void require_2d(const Texture& source, const char* operation) {
    // Must come before the type check, which dereferences the handle.
    if (!source) {
        throw std::runtime_error(std::string(operation) + ": no source texture");
    }
    if (source->get_type() != TextureDesc::two_d) {
        throw std::runtime_error(std::string(operation) + ": the source must be a 2D texture");
    }
}

// Starts from the source's own description, so the result keeps its extent, type, flags and label
// unless the caller changes them; only the format is replaced here.
TextureDesc desc_in(const Texture& source, TextureDesc::PixelFormat format) {
    TextureDesc desc = source->get_desc();
    if (format != desc.pixel_format) {
        desc.pixel_format = format;
    }
    return desc;
}

// Runs `kernel` into a new texture of `desc` on the source's queue, binding the source and the
// result as arguments 0 and 1 and then bind_rest's.
template <typename Bind>
Texture run(const char* kernel, const Texture& source, const TextureDesc& desc,
            const Bind& bind_rest) {
    const void* queue = source->get_command_queue();
    Function function(queue, kernel, false, "");
    Texture result = desc.make(queue);
    // The lambda refers to this function's locals, so it is valid only while run is executing. The
    // thread grid comes from the result, not the source: a crop launches only as many threads as
    // pixels it keeps.
    function.execute([&](CommandEncoder& encoder) {
        encoder.set(source, 0);
        encoder.set(result, 1);
        bind_rest(encoder);
        return encoder_size_from_texture(result);
    });
    return result;
}

// floor(extent x fraction), from 0 (a negative, NaN or infinite fraction cuts nothing) to the
// extent.
std::uint64_t cut(std::uint64_t extent, float fraction) {
    // An extent of 5 with a fraction of 0.5 gives floor(2.5) = 2.
    const float pixels = std::floor(static_cast<float>(extent) * fraction);
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // returns 0.
    if (!(pixels > 0.0f) || !std::isfinite(pixels)) {
        return 0;
    }
    // The clamp comes before the conversion, because converting a float too large for the integer
    // type is undefined.
    return pixels >= static_cast<float>(extent) ? extent : static_cast<std::uint64_t>(pixels);
}

}  // namespace

Texture TextureHolder::Crop(const Texture& source, float left, float right, float top, float bottom,
                            TextureDesc::PixelFormat format) {
    require_2d(source, "Crop");
    TextureDesc desc = desc_in(source, format);
    const std::uint64_t x0 = cut(desc.width, left);
    const std::uint64_t x1 = cut(desc.width, right);
    const std::uint64_t y0 = cut(desc.height, top);
    const std::uint64_t y1 = cut(desc.height, bottom);
    // Also keeps the unsigned subtractions below from wrapping. Cutting 0.5 from both sides of 100
    // columns gives 50 + 50, so null; of 5 columns it gives 2 + 2, which leaves one.
    if (x0 + x1 >= desc.width || y0 + y1 >= desc.height) {
        return nullptr;
    }
    desc.width -= x0 + x1;
    desc.height -= y0 + y1;
    // The kernel receives only the left and top offsets; the right and bottom cuts show in the
    // smaller destination. A width of 1920 with 0.25 cut on each side gives x0 = 480 and a result
    // 960 wide.
    return run("kernel_crop", source, desc, [&](CommandEncoder& encoder) {
        encoder.set(static_cast<int>(x0), 2);
        encoder.set(static_cast<int>(y0), 3);
    });
}

Texture TextureHolder::Crop(const Texture& source, float left, float right, float top,
                            float bottom) {
    // Checked here as well as in the overload, because get_pixel_format is called on the handle
    // before that overload runs.
    require_2d(source, "Crop");
    return Crop(source, left, right, top, bottom, source->get_pixel_format());
}

Texture TextureHolder::Flip(const Texture& source, FlipMode mode, TextureDesc::PixelFormat format) {
    require_2d(source, "Flip");
    return run("kernel_flip", source, desc_in(source, format), [&](CommandEncoder& encoder) {
        // The bits are independent, so mode 3 mirrors both axes; higher bits are ignored.
        encoder.set((mode & 1u) != 0, 2);
        encoder.set((mode & 2u) != 0, 3);
    });
}

Texture TextureHolder::Flip(const Texture& source, FlipMode mode) {
    require_2d(source, "Flip");
    return Flip(source, mode, source->get_pixel_format());
}

Texture TextureHolder::Rotate90(const Texture& source, Rotate90Mode mode,
                                TextureDesc::PixelFormat format) {
    require_2d(source, "Rotate90");
    TextureDesc desc = desc_in(source, format);
    // Any nonzero mode turns 1920 x 1080 into 1080 x 1920. The host side decides only the extent;
    // the mode goes to the kernel unchanged.
    if (mode != 0) {
        std::swap(desc.width, desc.height);
    }
    return run("kernel_rotate90", source, desc,
               [&](CommandEncoder& encoder) { encoder.set(static_cast<int>(mode), 2); });
}

Texture TextureHolder::Rotate90(const Texture& source, Rotate90Mode mode) {
    require_2d(source, "Rotate90");
    return Rotate90(source, mode, source->get_pixel_format());
}

}  // namespace talvoren
