/*
 * Blurs a texture along x and then along y with weights prepared on the host. set_radius turns a
 * radius into a reduction step and two buffers of tap pairs, which stay in options_ until the next
 * radius; process() reads them and may run many times in between. A step above 1 makes
 * fast_process shrink the source first, blur the small copy and enlarge the result into the
 * destination. The constructor calls set_radius itself, so a new object is ready to process.
 */
#include "kernels/blur/fast_blur.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kernels/blur/fast_blur_weights.h"
#include "kernels/core/pass_kernel.h"
#include "kernels/core/require_textures.h"
#include "kernels/core/resample_kernel.h"

namespace talvoren {
namespace {

// Runs in the constructor's initialiser list, so a bad mode throws before set_radius chooses a
// kernel by it.
FastBlur::WeightMode checked_mode(int mode) {
    if (mode != FastBlur::gaussian && mode != FastBlur::piecewise_quadratic) {
        throw std::invalid_argument("FastBlur weight mode must be 0 or 1, not " +
                                    std::to_string(mode));
    }
    return static_cast<FastBlur::WeightMode>(mode);
}

std::shared_ptr<MemoryHolder> upload(const void* command_queue, const std::vector<float>& data) {
    return MemoryHolder::Make(command_queue, data.data(), data.size() * sizeof(float), 1);
}

// A reduced extent never reaches 0, however large the step against a small frame.
std::uint64_t reduced_extent(std::uint64_t extent, float step) {
    // The quotient is truncated: 1080 at a step of 8 gives 135, while 5 at a step of 8 gives 0 and
    // is raised to 1.
    return std::max<std::uint64_t>(1,
                                   static_cast<std::uint64_t>(static_cast<float>(extent) / step));
}

}  // namespace

FastBlur::FastBlur(const void* command_queue, const Texture& source, const Texture& destination,
                   float radius, int mode, bool wait_until_completed,
                   const std::string& library_path)
    : Kernel(command_queue, "kernel_convolve2_line", source, destination, wait_until_completed,
             library_path),
      weight_mode_(checked_mode(mode)) {
    set_radius(radius);
}

FastBlur::FastBlur(const void* command_queue, const Texture& source, const Texture& destination,
                   float radius, bool wait_until_completed, const std::string& library_path)
    : FastBlur(command_queue, source, destination, radius, gaussian, wait_until_completed,
               library_path) {}

FastBlur::~FastBlur() = default;

void FastBlur::set_radius(float radius) {
    // Checked before any member changes, so a throw leaves the former radius and weights in force.
    // An infinite radius would also keep the halving loop below from ending.
    if (!std::isfinite(radius) || radius < 0.0f) {
        throw std::invalid_argument("FastBlur radius must be finite and not negative");
    }
    radius_.fill(radius);
    float step = 1.0f;
    float sigma = radius / std::sqrt(2.0f);
    // Halving sigma while doubling the step keeps the spread the same in full-size pixels. A
    // radius of 40 starts at a sigma of about 28.3, above 17, and ends at a step of 2 and a sigma
    // of about 14.1.
    while (sigma > static_cast<float>(max_sigma_)) {
        step += step;
        sigma *= 0.5f;
    }
    const std::vector<float> kernel =
        weight_mode_ == gaussian ? gaussian_blur_kernel(sigma) : quadratic_blur_kernel(sigma);
    const TapPairs pairs = pair_taps(kernel);
    options_.weights = upload(get_command_queue(), pairs.weights);
    options_.offsets = upload(get_command_queue(), pairs.offsets);
    options_.count = static_cast<int>(pairs.weights.size());
    options_.step = step;
}

void FastBlur::process() {
    fast_process(get_source(), get_destination(), options_);
}

void FastBlur::fast_process(const Texture& source, const Texture& destination,
                            const Options& options) {
    require_textures(get_name(), source, destination);
    const bool wait = get_wait_until_completed();
    const std::string& library = get_library_path();
    // The test reads the stored radius and not the weights, because set_radius uploads a valid
    // one-pair kernel for radius 0 too.
    if (std::all_of(radius_.begin(), radius_.end(), [](float r) { return r == 0.0f; })) {
        PassKernel(get_command_queue(), source, destination, wait, library).process();
        return;
    }
    // The working size follows the destination, not the source: a 1920 x 1080 destination at a
    // step of 2 is blurred at 960 x 540. The format is set apart from the destination's, so the
    // passes work in default_pixel_format whatever the destination holds.
    TextureDesc working = destination->get_desc();
    working.width = reduced_extent(working.width, options.step);
    working.height = reduced_extent(working.height, options.step);
    working.pixel_format = default_pixel_format;
    working.mem_flags = 8;
    const Texture intermediate = working.make(get_command_queue());

    Texture input = source;
    Texture output = destination;
    Texture reduced;
    if (options.step > 1.0f) {
        reduced = working.make(get_command_queue());
        // At a step of 2 each reduced pixel centre falls between four source pixels, so the pass
        // kernel's filtered sampling averages them.
        if (options.step > 2.0f) {
            ResampleKernel(get_command_queue(), source, reduced, ResampleKernel::bilinear, wait,
                           library)
                .process();
        } else {
            PassKernel(get_command_queue(), source, reduced, wait, library).process();
        }
        // The second pass may write back into the reduced copy, since by then it reads the
        // intermediate. Without a reduction the same two calls go from source to destination.
        input = reduced;
        output = reduced;
    }
    run_pass(input, intermediate, options, 1.0f, 0.0f);
    run_pass(intermediate, output, options, 0.0f, 1.0f);
    if (reduced != nullptr) {
        ResampleKernel(get_command_queue(), reduced, destination, ResampleKernel::bilinear, wait,
                       library)
            .process();
    }
}

void FastBlur::run_pass(const Texture& input, const Texture& output, const Options& options,
                        float x, float y) {
    // The grid is sized by the output, so the pass covers it fully even when the input has another
    // size.
    execute([&](CommandEncoder& encoder) {
        encoder.set(input, Args::source);
        encoder.set(output, Args::destination);
        encoder.set(options.weights, Args::weights);
        encoder.set(options.offsets, Args::offsets);
        encoder.set(options.count, Args::count);
        encoder.set(CommandEncoder::vector<float, 2>{x, y}, Args::direction);
        return encoder_size_from_texture(output);
    });
}

}  // namespace talvoren
