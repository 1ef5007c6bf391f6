/*
 * Runs a chain of launches that, after the threshold, uses the destination as both input and
 * output, so each step replaces the result of the one before. The inverse mask branches off
 * between threshold and blur into its own texture, and the last launch reads it back. The
 * brightness and blend launches bind their extra arguments in callbacks that read the members at
 * launch time, so a remade mask texture is picked up.
 */
#include "kernels/bloom/bloom_emitter.h"

#include "kernels/blur/fast_blur.h"
#include "kernels/core/require_textures.h"

namespace talvoren {
namespace {

// Fixed gain on top of the amplify setting.
constexpr float brightness_factor = 2.5f;

// A null source gives a null texture, so the kernel can be built without textures and process()
// makes the mask later.
Texture texture_like(const void* command_queue, const Texture& source) {
    return source != nullptr ? source->get_desc().make(command_queue) : nullptr;
}

}  // namespace

FilmBloomEmitterKernel::FilmBloomEmitterKernel(const void* command_queue, const Options& options,
                                               const Texture& source, const Texture& destination,
                                               bool wait_until_completed,
                                               const std::string& library_path)
    : Kernel(command_queue, "kernel_glowUpperThreshold", source, destination, wait_until_completed,
             library_path),
      options_(options),
      inverse_mask_texture_(texture_like(command_queue, source)),
      inverse_mask_(std::make_shared<FilmBloomInverseMask>(command_queue, options.inverse_radius,
                                                           destination, inverse_mask_texture_,
                                                           wait_until_completed, library_path)),
      brightness_(std::make_shared<Kernel>(command_queue, "kernel_glowBrightness", destination,
                                           destination, wait_until_completed, library_path)),
      blend_(std::make_shared<Kernel>(command_queue, "kernel_glowBlendInverseMask", destination,
                                      destination, wait_until_completed, library_path)) {
    // The callback holds this, so the kernel must outlive its launches and stay at its address. A
    // brightness of 0.4 is sent as 0.4 x 2.5 = 1.0.
    brightness_->setup_callback = [this](CommandEncoder& encoder) {
        encoder.set(options_.brightness * brightness_factor, BrightnessArgs::brightness);
        return CommandEncoder::Size{};
    };
    blend_->setup_callback = [this](CommandEncoder& encoder) {
        encoder.set(inverse_mask_texture_, BlendArgs::inverse_mask);
        return CommandEncoder::Size{};
    };
}

FilmBloomEmitterKernel::~FilmBloomEmitterKernel() {
    blend_.reset();
    brightness_.reset();
    inverse_mask_.reset();
    inverse_mask_texture_.reset();
}

void FilmBloomEmitterKernel::process() {
    const Texture& source = get_source();
    const Texture& destination = get_destination();
    require_textures(get_name(), source, destination);
    // The mask takes its description from the source, though its content comes from the
    // destination. The null check covers a kernel built without a source.
    if (inverse_mask_texture_ == nullptr ||
        !(inverse_mask_texture_->get_desc() == source->get_desc())) {
        inverse_mask_texture_ = texture_like(get_command_queue(), source);
    }
    execute([&](CommandEncoder& encoder) {
        encoder.set(source, ThresholdArgs::source);
        encoder.set(destination, ThresholdArgs::destination);
        encoder.set(options_.threshold, ThresholdArgs::threshold);
        encoder.set(options_.falloff, ThresholdArgs::falloff);
        return encoder_size_from_texture(destination);
    });
    // Must run before the blur, which overwrites the sharp thresholded light the mask is made
    // from.
    inverse_mask_->process(destination, inverse_mask_texture_);
    FastBlur(get_command_queue(), destination, destination, options_.radius,
             get_wait_until_completed(), get_library_path())
        .process();
    brightness_->process(destination, destination);
    blend_->process(destination, destination);
}

}  // namespace talvoren
