#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <tuple>

#include "assets/gate_catalogue.h"
#include "src/platforms/cuda/texture_desc.h"
#include "states/overscan.h"

namespace talvoren {

// One cached gate image: the fitted texture's description and its four border crops.
struct OverscanSplit {
    TextureDesc frame_desc;
    Texture left;    // left quarter, full height
    Texture right;   // right quarter, full height
    Texture top;     // middle half of the width, first quarter of the rows
    Texture bottom;  // middle half of the width, last quarter of the rows
};

// One cached perforation strip, fitted and blurred.
struct PerfSplit {
    Texture texture;
};

// The process-wide engine of the gate and strip choices, seeded from the random device on first
// use. Draw from it only under the gate cache's lock.
std::mt19937_64& gate_choice_engine();
// Test hook: makes the choices repeatable.
void reseed_gate_choice_engine(std::uint64_t seed);

namespace impl {

// Turns the gate and strip images of the current definition into textures of the sizes asked
// for, once per key, and picks an image for every frame at random, never the same one twice in
// a row (unless the gate is static). One recursive lock guards everything; decoding, fitting,
// blurring and cropping run outside it on copies taken under it.
class gates_cache {
  public:
    gates_cache();

    // Drops every texture and remakes the choices.
    void reset();
    // A definition with another id (or the first one) rebuilds.
    void set_definition(std::shared_ptr<const OverscanBundleDefinition> definition);
    // A record unequal to the current one (states::Overscan's equality) rebuilds.
    void set_state(const states::Overscan& overscan);

    // This frame's gate image fitted to `target`, or empty when there is nothing to show.
    std::shared_ptr<OverscanSplit> get_gate_texture(const void* command_queue,
                                                    const TextureDesc& target, bool fit_by_height);
    // This frame's next perforation strip fitted to `target`, or empty.
    std::shared_ptr<PerfSplit> get_perforation_texture(const void* command_queue,
                                                       const TextureDesc& target,
                                                       bool fit_by_height);

    // Entries cached now (gates, strips).
    std::pair<std::size_t, std::size_t> cached_counts() const;

  private:
    // Every term of a request that the texture depends on: queue, fitting, index, definition
    // id hash, target size, PNG length, perforation set (strips).
    using Key = std::tuple<const void*, bool, std::uint64_t, std::uint64_t, std::uint64_t,
                           std::uint64_t, std::uint64_t, int>;
    using Distribution = std::uniform_int_distribution<std::int32_t>;

    void rebuild();
    std::shared_ptr<OverscanSplit> make_gate_texture(
        const std::shared_ptr<const OverscanBundleDefinition>& definition,
        const states::Overscan& overscan, const void* command_queue, const TextureDesc& target,
        bool fit_by_height, std::size_t index);
    std::shared_ptr<PerfSplit> make_perforation_texture(
        const std::shared_ptr<const OverscanBundleDefinition>& definition,
        const states::Overscan& overscan, const void* command_queue, const TextureDesc& target,
        bool fit_by_height, std::size_t index);

    std::shared_ptr<const OverscanBundleDefinition> definition_;
    states::Overscan overscan_;
    std::map<Key, std::shared_ptr<OverscanSplit>> gate_textures_;
    std::map<Key, std::shared_ptr<PerfSplit>> perforation_textures_;
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<Distribution> gate_distribution_;
    std::shared_ptr<Distribution> perforation_distribution_;
    std::int32_t last_gate_index_ = -1;
    std::int32_t last_perforation_index_ = 0;
};

}  // namespace impl

std::shared_ptr<impl::gates_cache> make_gates_cache();
// The process-wide cache, made on first use.
std::shared_ptr<impl::gates_cache> gates_cache_instance();

}  // namespace talvoren
