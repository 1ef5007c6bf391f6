/*
 * Binds everything one stream colour conversion needs: the table for the direction, the transfer
 * parameters, both matrices and the switches for special spaces. The table is looked up in a cache
 * shared by all instances at each launch, and a one-entry substitute fills the slot when the
 * lookup yields none.
 */
#include "kernels/input/stream_transform.h"

#include <array>

#include "assets/stream_luts/embedded_luts.h"
#include "assets/stream_luts/stream_transform_lut.h"

namespace talvoren {

namespace {

// setup() binds both blocks as raw bytes, so a field added to either must stop the build here
// until the kernel's layout matches.
static_assert(sizeof(StreamSpace::TransformParams) == 28 && sizeof(std::array<float, 11>) == 44,
              "the kernel reads the parameter blocks as 28 and 44 bytes");

// Bound as the table when no table could be obtained: one entry, which the kernel never applies.
Texture no_table(const void* command_queue) {
    // Four floats make up the single RGBA texel. The type is set explicitly so that the slot
    // receives a 3D texture, as it does with a real table.
    static const std::array<float, 4> entry{0.0f, 0.0f, 0.0f, 0.0f};
    TextureDesc desc;
    desc.width = 1;
    desc.height = 1;
    desc.depth = 1;
    desc.type = TextureDesc::three_d;
    return TextureHolder::Make(command_queue, desc, entry.data());
}

}  // namespace

StreamTransform::StreamTransform(const void* command_queue, const Texture& source,
                                 const Texture& destination, const StreamSpace& space,
                                 int direction, float impact, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, "kernel_stream_transform_ext", source, destination,
             wait_until_completed, library_path),
      space_(default_stream_space()),
      direction_(direction),
      impact_(impact) {
    space_ = space;
}

StreamTransformLutCache& StreamTransform::lut_cache() {
    // Built on the first call, once even if several threads arrive together.
    static StreamTransformLutCache cache;
    return cache;
}

void StreamTransform::setup(CommandEncoder& encoder) {
    const std::shared_ptr<CLutCubeInput> lut =
        get_stream_transform_lut(lut_cache(), get_command_queue(), space_, direction_);
    const StreamSpace::TransformLut& tables = space_.transform_lut;
    const bool lut_enabled = direction_ == 0 && !tables.is_identity && lut ? tables.forward.present
                                                                           : tables.inverse.present;
    const StreamSpace::TransformFunc& func = space_.transform_func;

    if (lut && lut->get_texture()) {
        encoder.set(lut->get_texture(), Args::lut);
    } else {
        // Made on first need and then reused by later launches of this object.
        if (!no_table_) {
            no_table_ = no_table(get_command_queue());
        }
        encoder.set(no_table_, Args::lut);
    }
    encoder.set(&func.params, sizeof func.params, Args::params);
    // sizeof gives the full data size because the array stores its elements inline; with a
    // std::vector it would measure the vector object instead.
    encoder.set(func.ext_params.data(), sizeof func.ext_params, Args::ext_params);
    encoder.set(func.forward_matrix, Args::forward);
    encoder.set(func.inverse_matrix, Args::inverse);
    const std::int32_t direction = direction_;
    encoder.set(&direction, sizeof direction, Args::direction);
    encoder.set(lut_enabled, Args::lut_enabled);
    // An identity transfer function switches the transfer step off, while its parameters are still
    // bound.
    encoder.set(!func.is_identity, Args::transfer_enabled);
    // The ids are matched exactly. At most one of aces_cct and aces_linear is true, and any other
    // space leaves both false.
    encoder.set(space_.id == "aces_cct_ap1", Args::aces_cct);
    encoder.set(impact_, Args::impact);
    // Scene-linear ACES is looked up through the ACEScct tables it shares with "aces_cct_ap1".
    encoder.set(space_.id == "aces_linear", Args::aces_linear);
}

}  // namespace talvoren
