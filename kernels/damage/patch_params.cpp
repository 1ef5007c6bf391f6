/*
 * Supplies the random numbers for the patch kernels and the cache that holds them still during a
 * freeze. The draw functions take their engines from the calling thread's override if it has one,
 * otherwise from a shared set, and lock that set while drawing. A record is drawn in reference
 * units and becomes usable once fit_patch_params has scaled it to the frame. Reseeding makes the
 * sequences repeatable, provided the draws come in the same order.
 */
#include "kernels/damage/patch_params.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include "kernels/transform/warp_kernel.h"
#include "platform/fnv1a64.h"
#include "platform/log.h"
#include "platform/thread_overrides.h"
#include "states/ranged_value.h"

namespace talvoren {

namespace impl {

// Uniform in [low, high): a double draw can round up to `high` as a float, which stays out.
class UniformBelow {
  public:
    UniformBelow(float low, float high) : low_(low), high_(high), draw_(low, high) {}

    float operator()(std::mt19937_64& engine) {
        const auto v = static_cast<float>(draw_(engine));
        // A draw of 0.99999999 in [0.7, 1) rounds to 1.0f and is replaced by the next float below
        // 1.
        return v < high_ ? v : std::nextafter(high_, low_);
    }
    void reset() { draw_.reset(); }

  private:
    float low_, high_;
    std::uniform_real_distribution<double> draw_;
};

// The mutex covers the distributions as well as the engines, since drawing changes both. The count
// has an engine of its own, so drawing it does not shift the sequence the patches come from. Seeds
// from random_device apply until a reseed.
struct PatchEngines {
    std::mutex mutex;
    std::mt19937_64 patch{std::random_device{}()};
    std::mt19937_64 count{std::random_device{}()};
    UniformBelow position{0.0f, 1.0f};
    UniformBelow opacity{0.7f, 1.0f};
    UniformBelow scale{0.4f, 1.0f};
    std::normal_distribution<double> warp{-0.2, 0.2};
    std::normal_distribution<double> rotation{0.0, 1.0};
    std::uniform_int_distribution<int> mirror{0, 3};
};

}  // namespace impl

namespace {

using impl::PatchEngines;

// The threads' own engines while a ThreadPatchEngines lives on each.
platform::ThreadOverrides<PatchEngines>& thread_engines() {
    static platform::ThreadOverrides<PatchEngines> registry;
    return registry;
}

PatchEngines& engines() {
    if (PatchEngines* own = thread_engines().find()) {
        return *own;
    }
    static PatchEngines instance;
    return instance;
}

// The whole part as an unsigned key term; a value that has none (not finite, out of range) is 0,
// so no conversion is left undefined.
std::uint64_t whole_part(float v) {
    // Written as a negated comparison so that NaN is caught too. The bound lies just under 2^63,
    // the limit of the signed conversion. Negative values wrap: -2.5 becomes -2 and then 2^64 - 2,
    // which still serves as a key term.
    if (!(std::abs(v) < 9.2e18f)) {
        return 0;
    }
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
}

}  // namespace

// Both ends are included, and `low` must not exceed `high`.
std::int32_t draw_patch_count(std::int32_t low, std::int32_t high) {
    PatchEngines& e = engines();
    const std::lock_guard<std::mutex> lock(e.mutex);
    return std::uniform_int_distribution<std::int32_t>(low, high)(e.count);
}

std::int32_t draw_patch_number(std::int32_t low, std::int32_t high) {
    PatchEngines& e = engines();
    const std::lock_guard<std::mutex> lock(e.mutex);
    return std::uniform_int_distribution<std::int32_t>(low, high)(e.patch);
}

std::optional<std::uint64_t> draw_patch_index(std::uint64_t count) {
    // Without this check `count - 1` would wrap round to the largest 64-bit value.
    if (count == 0) {
        return std::nullopt;
    }
    PatchEngines& e = engines();
    const std::lock_guard<std::mutex> lock(e.mutex);
    return std::uniform_int_distribution<std::uint64_t>(0, count - 1)(e.patch);
}

PatchParams draw_patch_params(const states::PatchState& state, std::int32_t& negatives_left) {
    const bool negative = --negatives_left > 0;
    PatchParams record;
    WarpOffsets offsets;
    float opacity_factor = 0.0f, f1 = 0.0f, f2 = 0.0f;
    int mirror = 0;
    {
        PatchEngines& e = engines();
        // One lock spans the whole batch, so a record's numbers are consecutive even when threads
        // share the engines. The order of the draws is part of what a seed reproduces.
        const std::lock_guard<std::mutex> lock(e.mutex);
        record.position.x = e.position(e.patch);
        record.position.y = e.position(e.patch);
        opacity_factor = e.opacity(e.patch);
        f1 = e.scale(e.patch);
        f2 = e.scale(e.patch);
        for (float& offset : offsets.w) {
            offset = static_cast<float>(e.warp(e.patch));
        }
        // The only draw that depends on a flag: the other values are taken whether used or not, so
        // just this flag shifts the numbers that follow.
        if (state.variation_flags.random_rotation) {
            record.rotation = static_cast<float>(e.rotation(e.patch));
        }
        mirror = e.mirror(e.patch);
    }
    const float scale = range_remap(state.scale);
    // With the flag off the axis stays at 1 and the state's scale is not applied. With it on, a
    // factor of 0.5 and a remapped scale of 0.8 give 0.4.
    record.scale.x = state.variation_flags.random_scale_x ? f1 * scale : 1.0f;
    record.scale.y = state.variation_flags.random_scale_y ? f2 * scale : 1.0f;
    // A placeholder until fit_patch_params sets the real value.
    record.resolution = 0.0f;
    record.opacity = opacity_factor * range_remap(state.opacity);
    record.chromaticity = range_remap(state.chromaticity);
    record.negative = negative ? 1 : 0;
    WarpMatrix matrix;
    warp_transform_matrix(offsets, state.variation_flags.random_warp, matrix);
    std::copy(matrix.m.begin(), matrix.m.end(), record.warp);
    // The four values are equally likely: 0 flips nothing, 1 flips y, 2 flips x and 3 flips both.
    record.flip_x = mirror == 3 || mirror == 2 ? 1 : 0;
    record.flip_y = mirror == 3 || mirror == 1 ? 1 : 0;
    return record;
}

// Call it once per record, because the scale is multiplied in place. A 3840 x 2160 frame with a
// reference size of 1920 gives a factor of 2; the longer side decides, so a portrait frame gets
// the same.
void fit_patch_params(PatchParams& record, std::uint64_t reference_size, std::uint64_t width,
                      std::uint64_t height) {
    const float factor =
        static_cast<float>(std::max(width, height)) / static_cast<float>(reference_size);
    record.resolution = factor;
    record.scale.x *= factor;
    record.scale.y *= factor;
}

namespace {

void reseed(PatchEngines& e, std::uint64_t patch_seed, std::uint64_t count_seed) {
    const std::lock_guard<std::mutex> lock(e.mutex);
    e.patch.seed(patch_seed);
    e.count.seed(count_seed);
    // Distributions may hold a value back, as a normal one often does with the second of a pair.
    // Without the resets the first draws after a reseed could still depend on earlier ones.
    e.position.reset();
    e.opacity.reset();
    e.scale.reset();
    e.warp.reset();
    e.rotation.reset();
    e.mirror.reset();
}

}  // namespace

void reseed_patch_engines(std::uint64_t patch_seed, std::uint64_t count_seed) {
    reseed(engines(), patch_seed, count_seed);
}

ThreadPatchEngines::ThreadPatchEngines(std::uint64_t patch_seed, std::uint64_t count_seed)
    : own_(std::make_unique<impl::PatchEngines>()) {
    // Seeded before being installed, so the thread does not draw from the random start state.
    reseed(*own_, patch_seed, count_seed);
    previous_ = thread_engines().exchange(own_.get());
}

ThreadPatchEngines::~ThreadPatchEngines() {
    // Puts back what was installed before, so overrides can nest if they end in reverse order on
    // the thread that made them. This runs before `own_` is released, so the registry is not left
    // pointing at freed engines.
    thread_engines().exchange(previous_);
}

namespace impl {

// Only whole parts count: scales of 1.2 and 1.9 share an entry, while 2.0 starts a new one. Small
// changes therefore keep the frozen layout.
patch_params_cache::Key patch_params_cache::make_key(const states::PatchState& state,
                                                     std::uint64_t slot) {
    return {fnv1a64(state.id), slot, whole_part(state.scale.value),
            whole_part(state.size_balance.value), whole_part(state.negative_balance.value)};
}

std::uint64_t patch_params_cache::get_index(const std::shared_ptr<patch_params_cache>& cache,
                                            std::uint64_t index, const states::PatchState& state,
                                            std::uint64_t slot) {
    try {
        const Key key = make_key(state, slot);
        const std::lock_guard<std::mutex> lock(cache->mutex);
        // try_emplace leaves an existing entry alone, so the first index offered for a key wins.
        return cache->indexes.try_emplace(key, index).first->second;
    } catch (const std::runtime_error&) {
        return index;
    }
}

const PatchParams& patch_params_cache::get(const std::shared_ptr<patch_params_cache>& cache,
                                           const PatchParams& record,
                                           const states::PatchState& state, std::uint64_t slot) {
    // Static, so the reference returned after a failure stays valid.
    static const PatchParams zero{};
    try {
        const Key key = make_key(state, slot);
        const std::lock_guard<std::mutex> lock(cache->mutex);
        return cache->records.try_emplace(key, record).first->second;
    } catch (const std::runtime_error& error) {
        log_message(LogLevel::error, " **** patch_params_cache PATCH cache exception: %s",
                    error.what());
        return zero;
    }
}

}  // namespace impl

std::shared_ptr<impl::patch_params_cache> make_patch_params_cache() {
    return std::make_shared<impl::patch_params_cache>();
}

std::shared_ptr<impl::patch_params_cache> patch_params_cache_instance() {
    static const std::shared_ptr<impl::patch_params_cache> instance = make_patch_params_cache();
    return instance;
}

}  // namespace talvoren
