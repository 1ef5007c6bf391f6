/*
 * Holds the film damage settings and their list of damage types, and copies, compares and stores
 * them under the record's lock. A new record fills the list from the patch repository; copies and
 * assignments take it from the other record instead. Loading overwrites the list with the
 * document's entries.
 */
#include "states/film_damage.h"

#include <algorithm>

#include "assets/patch_repository.h"
#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

FilmDamage::FilmDamage() {
    const PatchRepository& repository = PatchRepository::instance();
    for (std::uint64_t key : repository.list_keys({})) {
        // A key for which the repository yields no bundle is skipped, so the list can be shorter
        // than the key list.
        if (const auto& bundle = repository.get(key)) {
            damage_types_.push_back(bundle->descriptor());
        }
    }
}

FilmDamage::FilmDamage(const FilmDamage& other) {
    // Only the source needs locking, since no other thread can know the record under construction.
    std::scoped_lock lock(other.mutex_);
    copy_values(other);
}

FilmDamage& FilmDamage::operator=(const FilmDamage& other) {
    if (this != &other) {
        std::scoped_lock lock(mutex_, other.mutex_);
        copy_values(other);
    }
    return *this;
}

// The caller holds the locks. The mutex rules out a defaulted copy, so a new field has to be added
// here and in `operator==` by hand.
void FilmDamage::copy_values(const FilmDamage& other) {
    available = other.available;
    enabled = other.enabled;
    period = other.period;
    length = other.length;
    period_jitter = other.period_jitter;
    amount_jitter = other.amount_jitter;
    freeze = other.freeze;
    opacity = other.opacity;
    chromaticity = other.chromaticity;
    total_amount = other.total_amount;
    damage_types_ = other.damage_types_;
}

std::vector<PatchState> FilmDamage::get_damage_types() const {
    std::scoped_lock lock(mutex_);
    return damage_types_;
}

void FilmDamage::set_damage_type(const PatchState& damage_type) {
    std::scoped_lock lock(mutex_);
    // Replacing in place keeps the entry's position; an unknown id goes to the end.
    const auto same_id = std::find_if(damage_types_.begin(), damage_types_.end(),
                                      [&](const PatchState& d) { return d.id == damage_type.id; });
    if (same_id == damage_types_.end()) {
        damage_types_.push_back(damage_type);
    } else {
        *same_id = damage_type;
    }
}

bool FilmDamage::operator==(const FilmDamage& other) const {
    if (this == &other) {
        return true;
    }
    std::scoped_lock lock(mutex_, other.mutex_);
    return available == other.available && enabled == other.enabled && period == other.period &&
           length == other.length && period_jitter == other.period_jitter &&
           amount_jitter == other.amount_jitter && freeze == other.freeze &&
           opacity == other.opacity && chromaticity == other.chromaticity &&
           total_amount == other.total_amount && damage_types_ == other.damage_types_;
}

void FilmDamage::save(cereal::JSONOutputArchive& archive, std::uint32_t version) const {
    std::scoped_lock lock(mutex_);
    archive(make_nvp("enabled", enabled), make_nvp("opacity", opacity),
            make_nvp("chromaticity", chromaticity), make_nvp("total_amount", total_amount),
            make_nvp("period", period), make_nvp("length", length),
            make_nvp("period_jitter", period_jitter), make_nvp("damage_types", damage_types_));
    if (version >= 2) {
        archive(make_nvp("amount_jitter", amount_jitter));
    }
    if (version >= 3) {
        archive(make_nvp("freeze", freeze));
    }
}

void FilmDamage::load(cereal::JSONInputArchive& archive, std::uint32_t version) {
    // Held for the whole read, so code that takes the lock never sees a half-read list. If a key
    // throws, the fields read before it keep their new values.
    std::scoped_lock lock(mutex_);
    // The list is resized to the document's and read in place, so the entries keep their
    // unsaved fields (variation flags, reference size) from the default list.
    archive(make_nvp("enabled", enabled), make_nvp("opacity", opacity),
            make_nvp("chromaticity", chromaticity), make_nvp("total_amount", total_amount),
            make_nvp("period", period), make_nvp("length", length),
            make_nvp("damage_types", damage_types_));
    // A version-1 document leaves both `amount_jitter` and `freeze` as the record had them;
    // version 2 leaves only `freeze`.
    if (version >= 2) {
        archive(make_nvp("amount_jitter", amount_jitter));
    }
    if (version >= 3) {
        archive(make_nvp("freeze", freeze));
    }
    // Read on its own and last, so that a missing key cannot stop the reading of the others; keys
    // are found by name, not by position.
    try {
        archive(make_nvp("period_jitter", period_jitter));
    } catch (const cereal::RapidJSONException&) {
        // This handler has to stand first: the type derives from `cereal::Exception`, and the
        // handler below would otherwise turn a wrong type into false.
        throw;  // present but not a boolean
    } catch (const cereal::Exception&) {
        // Set explicitly, because a new record starts with true.
        period_jitter = false;  // missing
    }
}

}  // namespace talvoren::states
