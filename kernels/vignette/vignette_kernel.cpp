#include "kernels/vignette/vignette_kernel.h"

#include <cmath>
#include <cstdint>

#include "kernels/core/require_textures.h"

namespace talvoren {

namespace {

// A feather this small counts as none; the edges then sit just inside and just outside the size.
constexpr float no_feather = 1.1920929e-07f;
constexpr float inner_fallback = 0.0001f;
constexpr float outer_fallback = 0.001f;

// Mask view shows the shape at this exposure, at full opacity.
constexpr float mask_view_exposure = -3.0f;

}  // namespace

VignetteKernel::VignetteKernel(const void* command_queue, const State& state, const Texture& source,
                               const Texture& destination, bool wait_until_completed,
                               const std::string& library_path)
    : Kernel(command_queue, "kernel_vignette", source, destination, wait_until_completed,
             library_path),
      state_(state) {}

VignetteKernel::~VignetteKernel() = default;

void VignetteKernel::update(const State& state) {
    state_ = state;
}

void VignetteKernel::setup(CommandEncoder& encoder) {
    // The width is the source's: without a source there is nothing to read it from.
    require_textures(get_name(), get_source(), get_destination());
    states::Vignette vignette = state_.vignette_options;
    const bool mask_view = vignette.mask_view.mode || vignette.position.in_progress;
    if (mask_view) {
        vignette.gradient.outer.value = vignette.gradient.outer.min;
    }
    const float size = range_remap(vignette.gradient.inner);
    const float feather = range_remap(vignette.gradient.outer);
    const bool feathered = std::fabs(feather) > no_feather;

    const states::Vignette::Center::Coord& coord = vignette.position.coord;
    encoder.set(CommandEncoder::vector<float, 2>{(coord.x + 1.0f) * 0.5f, (coord.y + 1.0f) * 0.5f},
                Args::centre);
    encoder.set(size - (feathered ? feather : inner_fallback), Args::inner_edge);
    encoder.set(size + (feathered ? feather : outer_fallback), Args::outer_edge);
    encoder.set(mask_view ? mask_view_exposure : vignette.exposure.value, Args::exposure);
    encoder.set((range_remap(vignette.ratio) - 0.5f) * 2.0f, Args::ratio);
    encoder.set(mask_view ? 1.0f : range_remap(vignette.opacity), Args::opacity);
    encoder.set(0, Args::reserved0);
    encoder.set(0, Args::reserved1);
    encoder.set(0, Args::reserved2);
    encoder.set(0, Args::reserved3);
    encoder.set(static_cast<std::int32_t>(get_source()->get_desc().width), Args::source_width);
    // The whole frame, with or without a kernel mask: the mask carries no rectangle of its own.
    encoder.set(CommandEncoder::vector<float, 2>{0.0f, 0.0f}, Args::frame_low);
    encoder.set(CommandEncoder::vector<float, 2>{1.0f, 1.0f}, Args::frame_high);
}

}  // namespace talvoren
