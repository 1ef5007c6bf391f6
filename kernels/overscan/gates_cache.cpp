/*
 * Picks gate images and perforation strips at random, decodes and prepares them as textures, and
 * keeps the results for reuse. A request chooses an index under the lock, copies the definition
 * and state it needs, and then builds or finds the texture through the matching make function.
 * Changing the definition or state goes through rebuild(), which empties both maps and forgets the
 * last choices. The random engine is shared by all caches in the process.
 */
#include "kernels/overscan/gates_cache.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "kernels/blur/fast_blur.h"
#include "kernels/core/resample_kernel.h"
#include "kernels/overscan/gate_fit_size.h"
#include "platform/fnv1a64.h"
#include "platform/log.h"
#include "src/platforms/cuda/texture_holder.h"
#include "src/platforms/cuda/texture_input.h"

namespace talvoren {

namespace {

std::mutex& engine_seed_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::mt19937_64& engine() {
    // Seeded once from the system's random source, so choices differ between runs unless the
    // engine is reseeded.
    static std::mt19937_64 instance{std::random_device{}()};
    return instance;
}

void log_lookup_error(const std::exception& error) {
    log_message(LogLevel::error, "GateCache exception: %s", error.what());
}

// The set strips come from: the negative one for mode 0, the positive one for every other.
const ImageBlobSet* strip_set(const OverscanBundleDefinition& definition, std::int32_t mode) {
    return mode == 0 ? definition.perforations_negative.images
                     : definition.perforations_positive.images;
}

// Decodes one PNG into a float texture; empty (and logged) when it does not decode.
Texture decode(const void* command_queue, std::span<const std::uint8_t> png) {
    TextureInput input(command_queue, TextureDesc::rgba32_float);
    const Error error = input.load_from_data(reinterpret_cast<const char*>(png.data()), png.size());
    if (error) {
        log_message(LogLevel::error,
                    " **** Gate patch cache error: image buffer is not VALID. message = %s",
                    error.message().c_str());
        return nullptr;
    }
    return input.get_texture();
}

// The decoded image as it is when it already has the target's height, else resampled to the
// fitted size.
Texture resample_to_frame(const OverscanBundleDefinition& definition,
                          const states::Overscan& overscan, const Texture& decoded,
                          const TextureDesc& target, bool fit_by_height,
                          const void* command_queue) {
    // Only the height is compared, so an image returned here may be wider or narrower than the
    // target. The result is then the decoded handle itself, not a copy.
    if (decoded->get_height() == target.height) {
        return decoded;
    }
    const TextureDesc fitted =
        gate_fit_size(definition, overscan, target, decoded->get_desc(), fit_by_height);
    Texture texture = TextureHolder::Make(command_queue, fitted);
    ResampleKernel(command_queue, decoded, texture, ResampleKernel::bilinear, false, "").process();
    return texture;
}

}  // namespace

std::mt19937_64& gate_choice_engine() {
    return engine();
}

// Equal seeds give equal choices only for the same sequence of draws, and draws by every cache
// advance the same engine.
void reseed_gate_choice_engine(std::uint64_t seed) {
    const std::lock_guard<std::mutex> lock(engine_seed_mutex());
    engine().seed(seed);
}

namespace impl {

gates_cache::gates_cache() = default;

void gates_cache::reset() {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    rebuild();
}

void gates_cache::set_definition(std::shared_ptr<const OverscanBundleDefinition> definition) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Definitions are told apart by the hash of their id. A new object with the same id is ignored
    // and the cached textures stay; a null on either side goes on to the rebuild.
    if (definition_ && definition && fnv1a64(definition_->id) == fnv1a64(definition->id)) {
        return;
    }
    definition_ = std::move(definition);
    rebuild();
}

void gates_cache::set_state(const states::Overscan& overscan) {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Without this exit, setting the same state for every frame would throw away the textures and
    // the memory of the last choice.
    if (overscan == overscan_) {
        return;
    }
    overscan_ = overscan;
    rebuild();
}

std::pair<std::size_t, std::size_t> gates_cache::cached_counts() const {
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    return {gate_textures_.size(), perforation_textures_.size()};
}

// Takes no lock itself; each caller already holds mutex_.
void gates_cache::rebuild() {
    // -1 means no gate has been chosen yet, which no drawn index can equal. The strip index starts
    // at 0 instead, so a first draw of 0 already counts as a repeat.
    last_gate_index_ = -1;
    last_perforation_index_ = 0;
    gate_textures_.clear();
    perforation_textures_.clear();
    if (!definition_) {
        return;
    }
    const OverscanPatch* variant = nullptr;
    try {
        // An unknown gate shape ends up in the catch below: it is logged and the maps stay empty.
        variant = &definition_->find_variant(overscan_.gate_shape_id);
    } catch (const std::runtime_error& error) {
        log_lookup_error(error);
        return;
    }
    const auto n = static_cast<std::int32_t>(variant->images->size());
    // The upper bound is the last valid index: five images give 0 to 4.
    gate_distribution_ = std::make_shared<Distribution>(0, n - 1);
    // strip_set() would treat any other mode as positive, so those modes leave before a strip
    // distribution is made for them.
    if (overscan_.perforation_mode != 0 && overscan_.perforation_mode != 1) {
        return;
    }
    const auto m =
        static_cast<std::int32_t>(strip_set(*definition_, overscan_.perforation_mode)->size());
    perforation_distribution_ = std::make_shared<Distribution>(0, m - 1);
}

// The choice is made under the lock, but decoding and resampling run after it is released, so slow
// work does not hold up other callers.
std::shared_ptr<OverscanSplit> gates_cache::get_gate_texture(const void* command_queue,
                                                             const TextureDesc& target,
                                                             bool fit_by_height) {
    std::shared_ptr<const OverscanBundleDefinition> definition;
    states::Overscan overscan;
    std::size_t chosen = 0;
    {
        const std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (!definition_ || !gate_distribution_) {
            return nullptr;
        }
        // The draw happens even when a static gate will ignore it, so the engine advances either
        // way.
        std::int32_t i = (*gate_distribution_)(gate_choice_engine());
        // Avoids showing the same gate twice in a row by stepping to the next one, with
        // wrap-around: of five images, a repeated 4 becomes (4 + 1) % 5 = 0. With a single image
        // the result stays 0.
        if (i == last_gate_index_) {
            try {
                const std::uint64_t n =
                    definition_->find_variant(overscan_.gate_shape_id).images->size();
                if (n != 0) {
                    i = static_cast<std::int32_t>(
                        (static_cast<std::uint64_t>(last_gate_index_) + 1) % n);
                }
            } catch (const std::runtime_error& error) {
                log_lookup_error(error);
            }
        }
        // A static gate keeps the first choice until rebuild() sets the last index back to -1. On
        // the first request there is nothing to keep, so the drawn index is used.
        if (overscan_.static_gate && last_gate_index_ >= 0) {
            chosen = static_cast<std::size_t>(last_gate_index_);
        } else {
            chosen = static_cast<std::size_t>(i);
            last_gate_index_ = i;
        }
        // The shared pointer keeps the definition alive for the build even if set_definition()
        // replaces it meanwhile.
        definition = definition_;
        overscan = overscan_;
    }
    return make_gate_texture(definition, overscan, command_queue, target, fit_by_height, chosen);
}

std::shared_ptr<PerfSplit> gates_cache::get_perforation_texture(const void* command_queue,
                                                                const TextureDesc& target,
                                                                bool fit_by_height) {
    std::shared_ptr<const OverscanBundleDefinition> definition;
    states::Overscan overscan;
    std::int32_t i = 0;
    {
        const std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (!definition_ || !gate_distribution_ || !perforation_distribution_) {
            return nullptr;
        }
        // Strips are drawn anew at each request; static_gate has no influence here.
        i = (*perforation_distribution_)(gate_choice_engine());
        const std::int32_t mode = overscan_.perforation_mode;
        // Repeats step on as for gates: of three strips, a repeated 2 becomes (2 + 1) % 3 = 0.
        if (i == last_perforation_index_ && (mode == 0 || mode == 1)) {
            const std::uint64_t m = strip_set(*definition_, mode)->size();
            if (m != 0) {
                i = static_cast<std::int32_t>(
                    (static_cast<std::uint64_t>(last_perforation_index_) + 1) % m);
            }
        }
        last_perforation_index_ = i;
        definition = definition_;
        overscan = overscan_;
    }
    return make_perforation_texture(definition, overscan, command_queue, target, fit_by_height,
                                    static_cast<std::size_t>(i));
}

std::shared_ptr<OverscanSplit> gates_cache::make_gate_texture(
    const std::shared_ptr<const OverscanBundleDefinition>& definition,
    const states::Overscan& overscan, const void* command_queue, const TextureDesc& target,
    bool fit_by_height, std::size_t index) {
    if (!definition) {
        return nullptr;
    }
    try {
        const OverscanPatch& variant = definition->find_variant(overscan.gate_shape_id);
        // The index is checked against this variant's own list, as it is handed in separately from
        // the definition.
        if (index >= variant.images->size()) {
            return nullptr;
        }
        const std::span<const std::uint8_t> png = (*variant.images)[index];
        if (png.empty()) {
            return nullptr;
        }
        // Gate shape, flip, defocus and scale are not part of the key, which is why set_state()
        // has to clear the maps when they change.
        const Key key{command_queue, fit_by_height, index,      fnv1a64(definition->id),
                      target.width,  target.height, png.size(), 0};
        {
            // The lock covers just the lookup. Two threads can both miss and build the same
            // texture; the later store replaces the earlier one, and each caller keeps the split
            // it was given.
            const std::lock_guard<std::recursive_mutex> lock(mutex_);
            const auto found = gate_textures_.find(key);
            if (found != gate_textures_.end()) {
                return found->second;
            }
        }
        const Texture decoded = decode(command_queue, png);
        if (!decoded) {
            return nullptr;
        }
        Texture t =
            resample_to_frame(*definition, overscan, decoded, target, fit_by_height, command_queue);
        // Flipping comes before the crops, so left and right name the sides of the flipped image.
        if (overscan.flip) {
            t = TextureHolder::Flip(t, 1);
        }
        if (overscan.gate_defocus.value > 0.0f) {
            const float r = range_remap(overscan.gate_defocus);
            const float reference = static_cast<float>(variant.state.reference_size);
            // Scales the defocus radius to the texture's resolution, led by its smaller side. With
            // reference 2000 and a 1000 x 800 texture, s = max(2, 2.5) = 2.5, and a radius of 5
            // becomes 2.
            const float s = std::max(reference / static_cast<float>(t->get_width()),
                                     reference / static_cast<float>(t->get_height()));
            FastBlur(command_queue, t, t, r / s, 1, false, "").process();
        }
        const float width = static_cast<float>(t->get_width());
        // Moves the three-quarter mark down to a whole pixel so that the cuts fall between
        // columns: a width of 1002 gives 751 / 1002 rather than 751.5 / 1002.
        const float c = std::floor(0.75f * width) / width;
        auto split = std::make_shared<OverscanSplit>();
        // Records the size of the whole frame, which the four cropped pieces no longer show.
        split->frame_desc = t->get_desc();
        // The four numbers are the shares cut off at left, right, top and bottom. At a width of
        // 1000, c is 0.75: the side pieces are 250 pixels wide at full height, and the top and
        // bottom pieces take the 500 pixels between them and a quarter of the height, so no area
        // is stored twice.
        split->left = TextureHolder::Crop(t, 0.0f, c, 0.0f, 0.0f);
        split->right = TextureHolder::Crop(t, c, 0.0f, 0.0f, 0.0f);
        split->top = TextureHolder::Crop(t, 1.0f - c, 1.0f - c, 0.0f, 0.75f);
        split->bottom = TextureHolder::Crop(t, 1.0f - c, 1.0f - c, 0.75f, 0.0f);
        const std::lock_guard<std::recursive_mutex> lock(mutex_);
        gate_textures_[key] = split;
        return split;
    } catch (const std::runtime_error& error) {
        log_lookup_error(error);
        return nullptr;
    }
}

// Follows the gate path without the flip, the defocus setting or the split: a strip stays one
// texture.
std::shared_ptr<PerfSplit> gates_cache::make_perforation_texture(
    const std::shared_ptr<const OverscanBundleDefinition>& definition,
    const states::Overscan& overscan, const void* command_queue, const TextureDesc& target,
    bool fit_by_height, std::size_t index) {
    if (!definition) {
        return nullptr;
    }
    const ImageBlobSet& set = *strip_set(*definition, overscan.perforation_mode);
    if (index >= set.size()) {
        return nullptr;
    }
    const std::span<const std::uint8_t> png = set[index];
    if (png.empty()) {
        return nullptr;
    }
    // The last field separates the two strip sets, 2 for negative and 1 for positive, since the
    // same index exists in both.
    const Key key{command_queue, fit_by_height, index,      fnv1a64(definition->id),
                  target.width,  target.height, png.size(), overscan.perforation_mode == 0 ? 2 : 1};
    {
        const std::lock_guard<std::recursive_mutex> lock(mutex_);
        const auto found = perforation_textures_.find(key);
        if (found != perforation_textures_.end()) {
            return found->second;
        }
    }
    const Texture decoded = decode(command_queue, png);
    if (!decoded) {
        return nullptr;
    }
    auto strip = std::make_shared<PerfSplit>();
    strip->texture =
        resample_to_frame(*definition, overscan, decoded, target, fit_by_height, command_queue);
    if (strip->texture) {
        // Strips get a fixed light blur, written back into the same texture, whatever the gate
        // defocus is.
        FastBlur(command_queue, strip->texture, strip->texture, 1.3f, 0, false, "").process();
    }
    // Locked again for the store alone, after the slow work is done.
    const std::lock_guard<std::recursive_mutex> lock(mutex_);
    perforation_textures_[key] = strip;
    return strip;
}

}  // namespace impl

// Each call returns a separate cache with its own maps and last choices.
std::shared_ptr<impl::gates_cache> make_gates_cache() {
    return std::make_shared<impl::gates_cache>();
}

std::shared_ptr<impl::gates_cache> gates_cache_instance() {
    // One cache for the process, created on the first call; the static handle keeps it alive when
    // callers drop theirs.
    static const std::shared_ptr<impl::gates_cache> instance = make_gates_cache();
    return instance;
}

}  // namespace talvoren
