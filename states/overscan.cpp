/*
 * Gives the gate record hand-written construction, copying, comparison and JSON mapping, because
 * its mutex can be neither copied nor compared. Both copy operations lock and then go through
 * copy_values. A new field must be added there by hand, and to the comparison and serialize if it
 * shapes the gate or is saved.
 */
#include "states/overscan.h"

#include <cmath>

#include "assets/gate_repository.h"
#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

// Without a default gate in the repository, id keeps its in-class initializer; gate_shape_id keeps
// its own either way.
Overscan::Overscan() {
    if (const auto definition =
            GateRepository::instance().get(GateRepository::default_gate_key())) {
        id = definition->id;
    }
}

// The fields are assigned in the body, not in an initializer list, which would read `other` before
// the lock is held.
Overscan::Overscan(const Overscan& other) {
    std::scoped_lock lock(other.mutex_);
    copy_values(other);
}

Overscan& Overscan::operator=(const Overscan& other) {
    if (this != &other) {
        std::scoped_lock lock(mutex_, other.mutex_);
        copy_values(other);
    }
    return *this;
}

// Takes no lock itself: both callers already hold the one of `other`. RangedValue fields are
// copied whole, ranges included, although the comparison looks at their values only.
void Overscan::copy_values(const Overscan& other) {
    available = other.available;
    enabled = other.enabled;
    id = other.id;
    gate_shape_id = other.gate_shape_id;
    scale = other.scale;
    gate_defocus = other.gate_defocus;
    lens_zoom = other.lens_zoom;
    offset_x = other.offset_x;
    offset_y = other.offset_y;
    exposure = other.exposure;
    static_gate = other.static_gate;
    perforation_mode = other.perforation_mode;
    film_orientation = other.film_orientation;
    flip = other.flip;
}

namespace {

// The test is strict and false for NaN, so a record holding NaN does not equal even itself. It is
// also not transitive: 0 matches 0.000008 and that matches 0.000016, but 0 does not match
// 0.000016.
bool close_values(const RangedValue& a, const RangedValue& b) {
    return std::fabs(a.value - b.value) < 0.00001f;
}

}  // namespace

bool Overscan::operator==(const Overscan& other) const {
    return id == other.id && gate_shape_id == other.gate_shape_id &&
           close_values(scale, other.scale) && close_values(gate_defocus, other.gate_defocus) &&
           close_values(lens_zoom, other.lens_zoom) && close_values(offset_x, other.offset_x) &&
           close_values(offset_y, other.offset_y) &&
           std::fabs(exposure - other.exposure) < 0.001f && static_gate == other.static_gate &&
           perforation_mode == other.perforation_mode &&
           film_orientation == other.film_orientation && flip == other.flip;
}

template <class Archive>
void Overscan::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled), make_nvp("id", id),
            make_nvp("gate_shape_id", gate_shape_id), make_nvp("scale", scale),
            make_nvp("gate_defocus", gate_defocus), make_nvp("exposure", exposure),
            make_nvp("static_gate", static_gate), make_nvp("perforation_mode", perforation_mode),
            make_nvp("flip", flip));
    if (version >= 2) {
        archive(make_nvp("lens_zoom", lens_zoom), make_nvp("offset_x", offset_x),
                make_nvp("offset_y", offset_y), make_nvp("film_orientation", film_orientation));
    }
}

TALVOREN_STATES_JSON_VERSIONED(Overscan)

}  // namespace talvoren::states
