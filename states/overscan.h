#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "states/archive_fwd.h"
#include "states/ranged_value.h"

namespace talvoren::states {

// The picture inside a film gate of a chosen format. Copies are taken under the record's own
// recursive lock; equality is the gate cache's "same geometry" test.
class Overscan {
  public:
    bool available = true;
    bool enabled = false;
    std::string id = "film_gates_academy_super_35mm_137";  // the gate format
    std::string gate_shape_id = "film_gate_neat_normal";   // the variant of that format
    RangedValue scale{0.0f, 0.0f, 100.0f, 1.0f, 2.0f};
    RangedValue gate_defocus{0.0f, 0.0f, 100.0f, 0.0f, 25.0f};
    RangedValue lens_zoom{100.0f, 0.0f, 100.0f, 1.0f, 0.5f};
    RangedValue offset_x{0.0f, -100.0f, 100.0f, -0.5f, 0.5f};
    RangedValue offset_y{0.0f, -100.0f, 100.0f, -0.5f, 0.5f};
    float exposure = 0.0f;  // scanner exposure
    bool static_gate = true;
    std::int32_t perforation_mode = 0;  // perforation_mode_values
    std::int32_t film_orientation = 0;  // orientation_values
    bool flip = false;

    // The gate id becomes the gate repository's default gate when it holds one.
    Overscan();
    // A copy has its own, unlocked mutex and does not consult the gate repository.
    Overscan(const Overscan& other);
    // Holds both locks together, so two records assigned to each other cannot deadlock.
    Overscan& operator=(const Overscan& other);
    ~Overscan() = default;

    // Same gate, shape, switches and, within 1e-5 (exposure 1e-3), the same values; `enabled`,
    // `available` and the ranges are not compared. Takes no lock: its caller holds its own.
    bool operator==(const Overscan& other) const;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);

  private:
    void copy_values(const Overscan& other);

    mutable std::recursive_mutex mutex_;
};

}  // namespace talvoren::states
