#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "states/archive_fwd.h"
#include "states/patch_state.h"
#include "states/ranged_value.h"

namespace talvoren::states {

// Dust, hairs and scratches over the picture. The list of damage types is guarded by the
// record's own recursive lock, which copies and the list accessors take; parameter contexts
// and the curve set read the list on one thread while the render reads it on another.
class FilmDamage {
  public:
    bool available = true;
    bool enabled = false;
    std::int32_t period = 1;    // frames between changes of the random amounts
    std::int32_t length = 120;  // frames handed to the random amount curves
    bool period_jitter = true;
    bool amount_jitter = true;  // each type's amount follows a random curve
    bool freeze = false;        // the per-frame amount factors stay as they are
    RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue chromaticity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue total_amount{0.0f, -50.0f, 50.0f, 0.5f, 1.5f};

    // One entry per damage type of the patch repository, in repository order.
    FilmDamage();
    // A copy has its own, unlocked mutex.
    FilmDamage(const FilmDamage& other);
    // Holds both locks together, so two records assigned to each other cannot deadlock.
    FilmDamage& operator=(const FilmDamage& other);
    ~FilmDamage() = default;

    // A copy taken under the lock: the caller iterates it without holding anything.
    std::vector<PatchState> get_damage_types() const;
    // Replaces the first entry with the same id, or appends the entry.
    void set_damage_type(const PatchState& damage_type);

    bool operator==(const FilmDamage& other) const;

    void save(cereal::JSONOutputArchive& archive, std::uint32_t version) const;
    // "period_jitter" may be missing (false then); every other key is required.
    void load(cereal::JSONInputArchive& archive, std::uint32_t version);

  private:
    void copy_values(const FilmDamage& other);

    std::vector<PatchState> damage_types_;
    mutable std::recursive_mutex mutex_;
};

}  // namespace talvoren::states
