#pragma once

#include <cstdint>
#include <string>

#include "platform/fnv1a64.h"
#include "states/archive_fwd.h"
#include "states/ranged_value.h"

namespace talvoren::states {

// One film-damage type (dust, hairs, scratches); also the shape of gate variants and
// perforation strips in the gate catalogue.
struct PatchState {
    // Per-patch random variation switches read by the damage compositor.
    struct VariationFlags {
        bool random_scale_y = true;
        bool random_scale_x = true;
        bool random_warp = true;
        bool random_rotation = true;

        bool operator==(const VariationFlags&) const = default;
    };

    bool enabled = true;
    std::string name;  // display name, "Dust"
    std::string id;    // "dust"; list entries are matched by it
    // Written per frame by the curve set, not saved.
    float amount_factor = 1.0f;
    // Frame size in pixels at which the patch images have their nominal size; not saved.
    std::uint64_t reference_size = 3840;
    VariationFlags variation_flags;                        // not saved
    RangedValue amount{4.0f, 0.0f, 128.0f, 0.0f, 128.0f};  // patches per frame
    RangedValue negative_balance{0.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue size_balance{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue scale{50.0f, 0.0f, 100.0f, 0.0f, 2.0f};
    RangedValue chromaticity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

    bool operator==(const PatchState&) const = default;

    // The key of the damage type in the patch repository.
    std::uint64_t id_hash() const { return fnv1a64(id); }

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
