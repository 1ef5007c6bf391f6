/*
 * Converts a colour table from one layout and size to another on the GPU. The CLutTransform
 * constructor picks a kernel for the pair of layouts, unpacks a Hald source into a cube, makes an
 * identity table in the target layout and runs the kernel over it. The identity supplies the
 * coordinates that are looked up in the source, and the result overwrites it in place. When a step
 * cannot be done the object stays without a texture, so callers test get_texture before using the
 * table.
 */
#include "src/platforms/cuda/clut_transform.h"

#include <cstdint>
#include <vector>

#include "src/platforms/cuda/clut_identity.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

namespace {

std::uint64_t channels_of(const Texture& texture) {
    return texture ? texture->get_channels() : 0;
}

bool is_float(TextureDesc::PixelFormat format) {
    return format == TextureDesc::rgba32_float || format == TextureDesc::rgba16_float;
}

// The kernel and the layout of the target for a pair of layouts; false when there is none.
struct Conversion {
    const char* kernel;
    // The layout of the identity table to build, which has to match what the kernel writes.
    CLut::Type target;
    // The dimensionality of the source texture the kernel reads.
    TextureDesc::Type reads;
};

// Leaves conversion untouched when it returns false. The dimensionality in each entry follows the
// source: two_d for a 2D table, three_d for the others, a Hald image having been unpacked into a
// cube by then.
bool conversion_for(CLut::Type source, CLut::Type target, Conversion& conversion) {
    const bool known_target =
        target == CLut::lut_1d || target == CLut::lut_2d || target == CLut::lut_3d;
    switch (source) {
        case CLut::lut_1d:
            if (target == CLut::lut_2d) {
                conversion = {"kernel_convert1DLut_to_2DLut", CLut::lut_2d, TextureDesc::three_d};
            } else if (target == CLut::lut_3d) {
                conversion = {"kernel_convert1DLut_to_3DLut", CLut::lut_3d, TextureDesc::three_d};
            } else {
                // A "1D" table is a cube: into another it is resampled as one.
                conversion = {"kernel_resample3DLut_to_3DLut", CLut::lut_1d, TextureDesc::three_d};
            }
            return true;
        case CLut::lut_2d:
            if (target == CLut::lut_2d) {
                conversion = {"kernel_resample2DLut_to_2DLut", CLut::lut_2d, TextureDesc::two_d};
            } else if (target == CLut::lut_3d) {
                conversion = {"kernel_convert2DLut_to_3DLut", CLut::lut_3d, TextureDesc::two_d};
            } else {
                conversion = {"kernel_convert2DLut_to_1DLut", CLut::lut_1d, TextureDesc::two_d};
            }
            return true;
        case CLut::lut_3d:
        case CLut::lut_hald:
            // Only a Hald source refuses a target outside the three known layouts; the other
            // sources take their last branch for it.
            if (source == CLut::lut_hald && !known_target) {
                return false;
            }
            if (target == CLut::lut_2d) {
                conversion = {"kernel_convert3DLut_to_2DLut", CLut::lut_2d, TextureDesc::three_d};
            } else if (target == CLut::lut_3d) {
                conversion = {"kernel_resample3DLut_to_3DLut", CLut::lut_3d, TextureDesc::three_d};
            } else {
                conversion = {"kernel_convert3DLut_to_1DLut", CLut::lut_1d, TextureDesc::three_d};
            }
            return true;
        default:
            return false;
    }
}

// The identity kernel is launched without waiting. The conversion follows on the same queue and
// does wait, so the two run in order and are both done at the end.
std::shared_ptr<CLut> identity_of(const void* command_queue, CLut::Type layout, std::size_t size) {
    switch (layout) {
        case CLut::lut_1d:
            return std::make_shared<CLut1DIdentity>(command_queue, size, false, "");
        case CLut::lut_2d:
            return std::make_shared<CLut2DIdentity>(command_queue, size, false, "");
        default:
            return std::make_shared<CLut3DIdentity>(command_queue, size, false, "");
    }
}

}  // namespace

CLutTransformFunction::CLutTransformFunction(const void* command_queue,
                                             const std::string& kernel_name, const Texture& source,
                                             const Texture& destination, bool wait_until_completed,
                                             const std::string& library_path)
    : Function(command_queue, kernel_name, wait_until_completed, library_path) {
    execute([&](CommandEncoder& encoder) {
        // The same texture is bound twice, once to write and once to read the identity coordinates
        // from. It must therefore hold the identity before this launch; a second run on the same
        // destination would read converted colours as coordinates.
        encoder.set(destination, 0);
        encoder.set(destination, 1);
        encoder.set(source, 2);
        return encoder_size_from_texture(destination);
    });
}

// Goes through host memory: the image is read back and uploaded again as a cube. An early return
// leaves cube_ unloaded, while get_lut_size still reports the source's size.
CLutHaldTo3DTransform::CLutHaldTo3DTransform(const void* command_queue, const CLut& source)
    : lut_size_(source.get_lut_size()), cube_(command_queue, TextureDesc::rgba32_float) {
    const Texture& image = source.get_texture();
    const std::uint64_t size = lut_size_;
    // The image must hold exactly one texel per cube point. For size 64 that is 262144 texels, as
    // in a 512 x 512 image.
    if (!image || size < 2 || !is_float(image->get_pixel_format()) ||
        image->get_width() * image->get_height() * image->get_depth() != size * size * size) {
        return;
    }
    std::vector<std::uint8_t> texels;
    // get_contents returns a set Error on failure, so the byte count is checked only after a good
    // read. A texel takes 16 bytes, four 32-bit floats, which makes 4194304 bytes for size 64.
    if (image->get_contents(texels) || texels.size() != size * size * size * 16) {
        return;
    }
    cube_.load_from_image(texels, size, size, size);
}

const Texture& CLutHaldTo3DTransform::get_texture() const {
    return cube_.get_texture();
}

Texture& CLutHaldTo3DTransform::get_texture() {
    return cube_.get_texture();
}

std::uint64_t CLutHaldTo3DTransform::get_channels() const {
    return channels_of(get_texture());
}

// The source is needed only while the constructor runs; no reference to it is kept. The requested
// layout and size are stored first, so they are reported even when no table is made.
CLutTransform::CLutTransform(const void* command_queue, const CLut& source, CLut::Type target,
                             std::size_t lut_size, const void* profile_options, int profile_value,
                             [[maybe_unused]] bool wait_until_completed,
                             const std::string& library_path)
    : lut_size_(lut_size != 0 ? lut_size : source.get_lut_size()),
      type_(target),
      profile_options_(profile_options),
      profile_value_(profile_value) {
    Conversion conversion{};
    if (!conversion_for(source.get_lut_type(), target, conversion)) {
        return;
    }
    // Set before the source texture is checked, so a kernel name alone does not prove that a
    // conversion ran.
    kernel_name_ = conversion.kernel;
    const CLut* table = &source;
    if (source.get_lut_type() == lut_hald) {
        hald_ = std::make_shared<CLutHaldTo3DTransform>(command_queue, source);
        // From here table points into hald_, which must stay alive until the conversion is over.
        table = hald_.get();
    }
    // The conversion always waits, so that the table is ready when the constructor returns.
    const Texture& from = table->get_texture();
    // The kernels take the source as the record of one dimensionality; another would be read
    // past its end.
    if (from && from->get_type() == conversion.reads && lut_size_ != 0) {
        target_ = identity_of(command_queue, conversion.target, lut_size_);
        if (target_->get_texture()) {
            // The temporary launches the kernel in its constructor and is gone at the end of the
            // statement. The true makes it wait.
            CLutTransformFunction(command_queue, kernel_name_, from, target_->get_texture(), true,
                                  library_path);
        }
    }
    // The unpacked cube can be released here because the conversion has completed and nothing else
    // refers to it.
    hald_.reset();
}

const Texture& CLutTransform::get_texture() const {
    // The accessors return references, so none_ stands in as an empty handle when there is no
    // target.
    return target_ ? target_->get_texture() : none_;
}

Texture& CLutTransform::get_texture() {
    return target_ ? target_->get_texture() : none_;
}

std::uint64_t CLutTransform::get_channels() const {
    return channels_of(get_texture());
}

}  // namespace talvoren
