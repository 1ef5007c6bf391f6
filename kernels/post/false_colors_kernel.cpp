/*
 * Recolours a frame by its levels in up to three launches. With the scale shown, the base overlay
 * lays the grey ramp over the source into the destination, pass_ recolours the destination in
 * place, and scale_ lays the labelled scale on top. The order matters: the ramp must be there
 * before the recolouring to get its colours, and the labels must come after it to keep their own.
 * The inner kernels hold their own textures, so a new destination has to reach them through
 * set_destination().
 */
#include "kernels/post/false_colors_kernel.h"

#include <vector>

#include "assets/false_colour_palette.h"
#include "assets/plugin_options.h"
#include "kernels/post/false_color_images.h"
#include "src/platforms/cuda/memory_holder.h"

namespace talvoren {

namespace {

// Mode 999 turns on the first flag and 1000 the second; any other mode leaves both off.
OverlayKernel::Options overlay_options() {
    const std::int32_t mode = plugin_options::false_colors_overlay_mode();
    return {1.0f, mode == 999, mode == 1000};
}

constexpr int bicubic = 1;

// Built once for the process; each kernel uploads its own copy from it.
const std::vector<float>& palette_values() {
    static const std::vector<float> values = make_false_colour_values();
    return values;
}

}  // namespace

FalseColorsKernel::FalseColorsKernel(const void* command_queue, Options options,
                                     const Texture& source, const Texture& destination,
                                     bool wait_until_completed, const std::string& library_path)
    : OverlayKernel(command_queue, source, destination, nullptr, overlay_options(), bicubic,
                    wait_until_completed, library_path),
      palette_count_(static_cast<int>(false_colour_palette.size())),
      pass_(std::make_shared<Kernel>(command_queue, "kernel_falseColor", destination, destination,
                                     wait_until_completed, library_path)),
      scale_(std::make_shared<OverlayKernel>(command_queue, destination, destination, nullptr,
                                             overlay_options(), bicubic, wait_until_completed,
                                             library_path)),
      options_(options) {
    const std::vector<float>& values = palette_values();
    palette_ = MemoryHolder::Make(command_queue, values.data(), values.size() * sizeof(float), 0);
    // The callback reads the members through this at launch time, so pass_ must not be launched
    // after this object is gone.
    pass_->setup_callback = [this](CommandEncoder& encoder) {
        encoder.set(palette_, PassArgs::palette);
        encoder.set(palette_count_, PassArgs::palette_count);
        return CommandEncoder::Size{};
    };
    // The base was built with an empty image. This call picks the pictures for the destination;
    // inside a constructor it runs this class's version, even for a derived object.
    if (destination) {
        set_destination(destination);
    }
}

FalseColorsKernel::FalseColorsKernel(const void* command_queue, const Texture& source,
                                     const Texture& destination, bool wait_until_completed,
                                     const std::string& library_path)
    : FalseColorsKernel(command_queue, Options{}, source, destination, wait_until_completed,
                        library_path) {}

FalseColorsKernel::~FalseColorsKernel() = default;

void FalseColorsKernel::set_options(Options options) {
    options_ = options;
}

void FalseColorsKernel::set_destination(const Texture& destination) {
    OverlayKernel::set_destination(destination);
    pass_->set_source(destination);
    pass_->set_destination(destination);
    scale_->set_source(destination);
    scale_->set_destination(destination);
    // An empty destination has already replaced the old one in all three kernels, but the pictures
    // stay as they were, because the queue and the width that choose them come from the texture.
    if (!destination) {
        return;
    }
    const void* queue = destination->get_command_queue();
    const int resolution = overlay::resolution_class(destination->get_width());
    auto& gradient = overlay::false_color_gradient_image::instance();
    auto& scale = overlay::false_color_scale_image::instance();
    set_image(gradient.get(queue, resolution), gradient);
    scale_->set_image(scale.get(queue, resolution), scale);
}

void FalseColorsKernel::process() {
    const Texture& destination = get_destination();
    if (!options_.show_scale) {
        // Without the bar nothing has written the destination yet: the pass reads the frame.
        pass_->process(get_source(), destination);
        return;
    }
    OverlayKernel::process();
    pass_->process(destination, destination);
    scale_->process();
}

}  // namespace talvoren
