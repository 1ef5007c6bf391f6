#pragma once

#include <cstdint>

#include "assets/math_vector.h"
#include "states/ranged_value.h"

namespace talvoren {

struct OverscanBundleDefinition;

// Where the picture opening lies in a format's reference frame (pixels): p0 (x0, y0),
// p1 (x0, y1), p2 (x1, y1), p3 (x1, y0).
struct GateGeometry {
    math::float2 frame_size;
    math::float2 p0;
    math::float2 p1;
    math::float2 p2;
    math::float2 p3;

    // The opening's centre as a fraction of the frame.
    math::float2 center() const;
    // The opening's size in frame pixels.
    math::float2 size() const;
};

// The scale at which the gate's opening covers a picture of `width` x `height` once a texture of
// `desc_width` x `desc_height` is scaled to that width, times a penalty growing with the
// opening's distance from the frame centre.
float gate_cover_scale(const OverscanBundleDefinition& definition, std::uint64_t width,
                       std::uint64_t height, std::uint64_t desc_width, std::uint64_t desc_height);

// `scale` mapped onto 1.0 .. the cover scale.
float remap_gate_scale(const OverscanBundleDefinition& definition, const states::RangedValue& scale,
                       std::uint64_t width, std::uint64_t height, std::uint64_t desc_width,
                       std::uint64_t desc_height);

// `lens_zoom` mapped, inverted, onto 1.0 .. the reciprocal of the cover scale folded to at most 1.
float remap_gate_aspect(const OverscanBundleDefinition& definition,
                        const states::RangedValue& lens_zoom, std::uint64_t width,
                        std::uint64_t height, std::uint64_t desc_width, std::uint64_t desc_height);

}  // namespace talvoren
