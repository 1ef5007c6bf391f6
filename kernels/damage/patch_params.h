#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "states/patch_state.h"

namespace talvoren {

// How one film-damage patch is drawn over a frame: the 76-byte record the patch kernels read
// from a device buffer, little-endian, no header.
struct PatchParams {
    struct Pair {
        float x = 0.0f;
        float y = 0.0f;
    };

    Pair position;            // the patch's place, fractions of the frame, each in [0, 1)
    Pair scale;               // random factor x remapped scale, then x the frame factor
    float resolution = 0.0f;  // 0 when drawn; the frame factor once fitted
    float rotation = 0.0f;    // radians
    float warp[9] = {};       // perspective matrix, row by row
    float opacity = 0.0f;
    float chromaticity = 0.0f;
    std::uint8_t flip_x = 0;
    std::uint8_t flip_y = 0;
    std::uint8_t negative = 0;
    std::uint8_t reserved[5] = {};
};
static_assert(sizeof(PatchParams) == 76, "the record is 76 bytes");
static_assert(offsetof(PatchParams, position) == 0 && offsetof(PatchParams, scale) == 8 &&
                  offsetof(PatchParams, resolution) == 16 &&
                  offsetof(PatchParams, rotation) == 20 && offsetof(PatchParams, warp) == 24 &&
                  offsetof(PatchParams, opacity) == 60 &&
                  offsetof(PatchParams, chromaticity) == 64 &&
                  offsetof(PatchParams, flip_x) == 68 && offsetof(PatchParams, flip_y) == 69 &&
                  offsetof(PatchParams, negative) == 70 && offsetof(PatchParams, reserved) == 71,
              "the record's layout");

// The random sources of patch drawing: two process-wide 64-bit Mersenne Twisters seeded from the
// random device, one for the per-frame patch count and one for everything else. Render threads
// of every instance share them, so both sit behind one lock and each call below is one locked
// draw (a record is drawn whole under it).

// The frame's patch count when it is jittered: uniform in [low, high], from the count engine.
std::int32_t draw_patch_count(std::int32_t low, std::int32_t high);
// Uniform in [low, high] from the patch engine (the per-group share of a jittered frame).
std::int32_t draw_patch_number(std::int32_t low, std::int32_t high);
// An image index uniform in [0, count - 1] from the patch engine; none for an empty group.
std::optional<std::uint64_t> draw_patch_index(std::uint64_t count);

// Draws one record for the damage type. `negatives_left` is decremented before it is tested:
// the record is a negative when the new value is above zero, so a frame that starts it at k
// draws k - 1 negatives, its first records.
PatchParams draw_patch_params(const states::PatchState& state, std::int32_t& negatives_left);

// Fits a drawn record to a frame of `width` x `height` pixels: the frame factor
// max(width, height) / reference_size (the state's own, read at every call) becomes
// `resolution` and multiplies both scales.
void fit_patch_params(PatchParams& record, std::uint64_t reference_size, std::uint64_t width,
                      std::uint64_t height);

// Test hook: re-seeds both engines and restarts the distributions, so draws repeat.
void reseed_patch_engines(std::uint64_t patch_seed, std::uint64_t count_seed);

namespace impl {
struct PatchEngines;
}

// Test hook: while one lives, the draws of the thread that made it come from engines of its own,
// seeded as reseed_patch_engines does, so renders on several threads at once each repeat their
// patches. The process-wide engines serve every other thread.
class ThreadPatchEngines {
  public:
    ThreadPatchEngines(std::uint64_t patch_seed, std::uint64_t count_seed);
    ThreadPatchEngines(const ThreadPatchEngines&) = delete;
    ThreadPatchEngines& operator=(const ThreadPatchEngines&) = delete;
    ~ThreadPatchEngines();

  private:
    std::unique_ptr<impl::PatchEngines> own_;
    impl::PatchEngines* previous_;
};

namespace impl {

// What keeps image choices and records of each patch slot while film damage is frozen. It only
// grows: an entry, once stored, is returned for its key until unload. The key is the tuple of
// the damage type's id hash, the slot and the whole parts of the type's scale, size balance and
// negative balance, so changing one of those by a unit draws anew; opacity, chromaticity and
// amount do not.
struct patch_params_cache {
    using Key =
        std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>;

    std::map<Key, PatchParams> records;
    std::map<Key, std::uint64_t> indexes;
    std::mutex mutex;

    static Key make_key(const states::PatchState& state, std::uint64_t slot);

    // The index stored for the slot, or `index` stored and returned when there is none.
    static std::uint64_t get_index(const std::shared_ptr<patch_params_cache>& cache,
                                   std::uint64_t index, const states::PatchState& state,
                                   std::uint64_t slot);
    // The record stored for the slot, or a copy of `record` stored and returned. The reference
    // stays valid as long as the cache; callers copy it.
    static const PatchParams& get(const std::shared_ptr<patch_params_cache>& cache,
                                  const PatchParams& record, const states::PatchState& state,
                                  std::uint64_t slot);
};

}  // namespace impl

std::shared_ptr<impl::patch_params_cache> make_patch_params_cache();
// The process-wide cache, made on first use; never cleared.
std::shared_ptr<impl::patch_params_cache> patch_params_cache_instance();

}  // namespace talvoren
