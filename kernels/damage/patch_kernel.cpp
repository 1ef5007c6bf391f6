/*
 * Draws one damage type as a series of launches of up to six patches. PatchKernel::process()
 * settles the count and splits it into passes; each pass is a PatchNxKernel that fills the shared
 * texture list when constructed and binds textures, records and mask when processed.
 * PatchKernelImpl carries the list, the records and the remaining negatives from pass to pass, so
 * the passes must run in order. update() empties the list, which makes the next pass pick afresh.
 * While frozen, indexes and records come from the parameter cache, so the picture holds still.
 */
#include "kernels/damage/patch_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>

#include "kernels/damage/patch_cache.h"
#include "kernels/damage/patch_params.h"
#include "kernels/overscan/white_mask.h"
#include "platform/log.h"
#include "states/ranged_value.h"

namespace talvoren {
namespace {

// Also the length of the name table in patch_kernel_name: raising it without adding names would
// leave null entries there.
constexpr std::int32_t most_per_pass = 6;
// The jitter lowers a frame's count by up to this many patches.
constexpr std::int32_t count_jitter = 10;

// Freeze wins over jitter, since a frozen frame must keep its patch count.
bool jittered(const PatchKernelOptions& options) {
    return options.amount_jitter && !options.freeze;
}

}  // namespace

namespace impl {

std::string patch_kernel_name(std::int32_t count) {
    // Spelt out whole, so that the module check finds every name the chain launches.
    static constexpr std::array<const char*, most_per_pass> names{
        "kernel_talvoren_patch01_overlay", "kernel_talvoren_patch02_overlay",
        "kernel_talvoren_patch03_overlay", "kernel_talvoren_patch04_overlay",
        "kernel_talvoren_patch05_overlay", "kernel_talvoren_patch06_overlay",
    };
    // Counts start at 1 and the table at 0. A count of 0 wraps to a huge index, so at() throws
    // std::out_of_range for it as it does for 7.
    return names.at(static_cast<std::size_t>(count - 1));
}

PatchKernelImpl::PatchKernelImpl(const states::PatchState& state,
                                 const std::shared_ptr<PatchBundle>& bundle,
                                 PatchKernelOptions options)
    : state(state), bundle(bundle), options(std::move(options)) {}

// An amount of 12.7 with a factor of 0.5 gives 6.35, so 6 patches; frozen, the same amount gives
// 12.
std::uint64_t PatchKernelImpl::patch_count() const {
    const float factor = options.freeze ? 1.0f : state.amount_factor;
    const float count = std::floor(state.amount.value * factor);
    // NaN and negative amounts draw nothing; a count past the launches' 32-bit
    // counter is capped.
    if (!(count >= 1.0f)) {
        return 0;
    }
    // Half the 32-bit maximum becomes 2^30 as a float, which the callers' casts to int32 can hold.
    // The full maximum would round up to 2^31 and overflow them. An infinite amount ends here too.
    constexpr auto most = static_cast<float>(std::numeric_limits<std::int32_t>::max() / 2);
    return static_cast<std::uint64_t>(std::min(count, most));
}

PatchNxKernel::PatchNxKernel(const void* command_queue, const std::string& kernel_name,
                             std::int32_t start, std::int32_t count,
                             std::shared_ptr<PatchKernelImpl> impl, const Texture& source,
                             const Texture& destination, bool wait_until_completed,
                             const std::string& library_path)
    : Kernel(command_queue, kernel_name, source, destination, wait_until_completed, library_path),
      impl_(std::move(impl)),
      start_(start),
      count_(count) {
    // The base is constructed first, so a missing kernel throws before any patch is picked. The
    // parameter `impl` has been moved from by now; only `impl_` may be used.
    prepare_patches();
}

PatchNxKernel::~PatchNxKernel() = default;

void PatchNxKernel::process() {
    execute([this](CommandEncoder& encoder) {
        encode_patches(encoder);
        return encoder_size_from_texture(get_destination());
    });
}

// Shares the patch count out over the bundle's size groups by weight, then draws that many images
// from each group. Groups too small for their share, jitter and rounding down can leave the list
// short; a later pass then runs the selection again and appends to it.
void PatchNxKernel::prepare_patches() {
    PatchKernelImpl& impl = *impl_;
    const auto a = static_cast<std::int32_t>(impl.patch_count());
    if (impl.patches.size() >= static_cast<std::size_t>(a) || !impl.bundle) {
        return;
    }
    try {
        const PatchBundle& bundle = *impl.bundle;
        const float balance = range_remap(impl.state.size_balance);
        const std::vector<std::uint64_t> keys = bundle.keys();
        // The weight falls in a straight line with the group's position. A balance of 1 weighs all
        // groups alike, 0 keeps only the first, and 0.5 gives 1, 0.5, 0 and 0 from there on.
        const auto weight = [balance](std::size_t position) {
            return std::max(0.0f, 1.0f - (1.0f - balance) * static_cast<float>(position));
        };
        // The sum of the unscaled shares, used below to normalise them. With 12 patches and
        // weights 1, 0.5 and 0 it is 12 + 6 + 0 = 18, so the groups get 1 x 144 / 18 = 8, 0.5 x
        // 144 / 18 = 4 and none: 12 together.
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            sum += static_cast<std::int64_t>(std::floor(weight(i) * static_cast<float>(a)));
        }
        const bool jitter = jittered(impl.options);
        const void* queue = get_command_queue();
        // A sum of 0 would be a division by zero in the share, so no group is visited then.
        for (std::size_t g = 0; g < keys.size() && sum > 0; ++g) {
            std::int32_t n = a;
            if (jitter) {
                // Drawn anew for each group, between half the count and the full count, so the mix
                // of sizes varies as well as the total.
                n = draw_patch_number(a / 2, a);
            }
            const float share = weight(g) * (static_cast<float>(n) * static_cast<float>(a)) /
                                static_cast<float>(sum);
            // The comparison is false for NaN as well, so such a share becomes 0 before the
            // conversion to an unsigned type.
            auto m = static_cast<std::uint64_t>(share > 0.0f ? std::floor(share) : 0.0f);
            const std::uint64_t images = bundle.count(keys[g]);
            // An empty group has no index to draw.
            if (images == 0) {
                continue;
            }
            // Caps the number of draws, not repeats: each draw is independent, so one image can be
            // picked twice.
            m = std::min(m, images);
            for (std::uint64_t i = 0; i < m; ++i) {
                if (impl.patches.size() >= static_cast<std::size_t>(a)) {
                    break;
                }
                // The position the texture will take in the list, which is also its key in the
                // frozen cache. A skipped image does not use up a slot.
                const std::uint64_t slot = impl.patches.size();
                std::uint64_t index = draw_patch_index(images).value_or(0);
                // The first index drawn for a slot is remembered and returned from then on; the
                // fresh draw is discarded but has still advanced the engine.
                if (impl.options.freeze) {
                    index = patch_params_cache::get_index(patch_params_cache_instance(), index,
                                                          impl.state, slot);
                }
                const auto& image = bundle.get(keys[g], index);
                if (!image) {
                    log_message(LogLevel::error,
                                "PatchNxKernel error: patch size: %llu with index: %llu is null",
                                static_cast<unsigned long long>(keys[g]),
                                static_cast<unsigned long long>(index));
                    continue;
                }
                Texture texture =
                    patch_cache::get_texture(patch_cache_instance(), queue, image, index);
                if (!texture) {
                    log_message(LogLevel::error,
                                "PatchNxKernel error: patch texture size: %llu with index: %llu "
                                "is null",
                                static_cast<unsigned long long>(keys[g]),
                                static_cast<unsigned long long>(index));
                    continue;
                }
                impl.patches.push_back(std::move(texture));
            }
        }
    } catch (const std::exception& error) {
        log_message(LogLevel::error, " **** PATCH cache error: %s", error.what());
    } catch (...) {
        log_message(LogLevel::error, " **** PATCH cache unknown error...");
    }
}

void PatchNxKernel::encode_patches(CommandEncoder& encoder) {
    PatchKernelImpl& impl = *impl_;
    const Texture& source = get_source();
    try {
        encoder.set(source, Args::source);
        encoder.set(get_destination(), Args::destination);
        const void* queue = get_command_queue();
        for (std::int32_t k = 0; k < count_; ++k) {
            const std::size_t listed = impl.patches.size();
            // Wraps round when more patches are drawn than textures were listed: with 4 textures,
            // a start of 6 and k = 1, slot 7 % 4 = 3 is used. The check for an empty list avoids a
            // modulo by zero.
            const std::uint64_t slot =
                listed == 0 ? 0 : static_cast<std::uint64_t>(start_ + k) % listed;
            if (listed == 0 && !impl.fallback) {
                // Black: a patch that covers nothing.
                const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                impl.fallback =
                    TextureDesc{1, 1, 1, 4, TextureDesc::rgba32_float, TextureDesc::two_d, 1, ""}
                        .make(queue, black);
            }
            const std::size_t texture_index = 2 + 2 * static_cast<std::size_t>(k);
            encoder.set(listed == 0 ? impl.fallback : impl.patches[slot], texture_index);

            // Drawn even while frozen, because the cache needs a candidate for a slot it has not
            // seen.
            PatchParams record = draw_patch_params(impl.state, impl.negatives_left);
            if (impl.options.freeze) {
                record = patch_params_cache::get(patch_params_cache_instance(), record, impl.state,
                                                 slot);
                // Opacity and chromaticity are not part of the cache key, so they are taken from
                // the current state and follow its changes during a freeze. The random opacity
                // factor is dropped here.
                record.opacity = range_remap(impl.state.opacity);
                record.chromaticity = range_remap(impl.state.chromaticity);
            }
            // Comes after the cache lookup and works on a copy, so the cached scale stays
            // independent of the frame size and is not multiplied again on each frame.
            fit_patch_params(record, impl.state.reference_size, source->get_width(),
                             source->get_height());
            // The deque does not move its elements on push_back, so pointers to earlier records
            // stay valid while more are added.
            impl.records.push_back(record);
            impl.buffers.push_back(
                MemoryHolder::Make(queue, &impl.records.back(), sizeof(PatchParams), 0));
            encoder.set(impl.buffers.back(), texture_index + 1);

            if (!impl.options.mask) {
                // White: without a gate the whole frame takes damage.
                impl.options.mask = white_mask(queue, source->get_desc());
            }
            // Set after each patch, one place past its record; the last one lands at 2N + 2. With
            // two patches that is 4 first, the place patch 1's texture is then set to, and finally
            // 6.
            encoder.set(impl.options.mask, texture_index + 2);
        }
    } catch (const std::runtime_error& error) {
        log_message(LogLevel::error, "PatchNxKernel error: %s", error.what());
    } catch (...) {
        log_message(LogLevel::error, "PatchNxKernel unknown error");
    }
}

}  // namespace impl

PatchKernel::PatchKernel(const void* command_queue, const states::PatchState& state,
                         const std::shared_ptr<PatchBundle>& bundle,
                         const PatchKernelOptions& options, const Texture& source,
                         const Texture& destination, bool wait_until_completed,
                         const std::string& library_path)
    : PassKernel(command_queue, source, destination, wait_until_completed, library_path),
      impl_(std::make_shared<impl::PatchKernelImpl>(state, bundle, options)) {
    update(state);
}

PatchKernel::~PatchKernel() = default;

// The state is stored first because patch_count() reads it. The negatives are a share of the count
// before jitter, rounded down: 0.3 of 25 patches gives 7.
void PatchKernel::update(const states::PatchState& state) {
    impl_->state = state;
    impl_->patches.clear();
    impl_->negatives_left = static_cast<std::int32_t>(range_remap(state.negative_balance) *
                                                      static_cast<float>(impl_->patch_count()));
}

void PatchKernel::process() {
    const auto a = static_cast<std::int32_t>(impl_->patch_count());
    std::int32_t count = a;
    if (jittered(impl_->options)) {
        // A count of 25 draws from 15 to 25 and a count of 8 from 0 to 8, so a small amount can
        // leave a frame without patches.
        count = draw_patch_count(std::max(0, a - count_jitter), a);
    }
    if (count == 0 || !impl_->bundle || impl_->bundle->keys().empty()) {
        copy_source();
        return;
    }
    // A count of 20 makes three passes of six and one of two.
    const std::int32_t full = count / most_per_pass;
    const std::int32_t rest = count % most_per_pass;
    const void* queue = get_command_queue();
    Texture source = get_source();
    std::int32_t start = 0;
    bool drawn = false;
    // Passes after the first draw over the destination in place.
    const auto pass = [&](std::int32_t patches) {
        const std::string name = impl::patch_kernel_name(patches);
        try {
            impl::PatchNxKernel kernel(queue, name, start, patches, impl_, source,
                                       get_destination(), get_wait_until_completed(),
                                       get_library_path());
            kernel.process();
            // Source and start move on only after a successful pass. If one fails, the next reads
            // the same input and starts at the same patch.
            source = get_destination();
            start += patches;
            drawn = true;
        } catch (const std::runtime_error& error) {
            if (patches == most_per_pass) {
                log_message(LogLevel::error, "PatchKernel one_stage_kernel_name: %s, error: %s",
                            name.c_str(), error.what());
            } else {
                log_message(LogLevel::error,
                            "PatchKernel kernel_name: %s kernel_number = %i error: %s",
                            name.c_str(), patches, error.what());
            }
        } catch (...) {
            log_message(LogLevel::error, "PatchNxKernel unknown error on: %s", name.c_str());
        }
    };
    for (std::int32_t i = 0; i < full; ++i) {
        pass(most_per_pass);
    }
    if (rest > 0) {
        pass(rest);
    }
    // Not one pass ran: the destination would keep whatever it held.
    if (!drawn) {
        copy_source();
    }
}

void PatchKernel::copy_source() {
    PassKernel(get_command_queue(), get_source(), get_destination(), false, "").process();
}

}  // namespace talvoren
