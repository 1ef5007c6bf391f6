/*
 * Works out how far a gate must be enlarged for its picture opening to cover the output, and maps
 * user settings onto ranges that end at that scale or its reciprocal. Both remap functions start
 * from gate_cover_scale, which in turn relies on the centre and size of the opening.
 */
#include "assets/gate_geometry.h"

#include <cmath>

#include "assets/gate_catalogue.h"

namespace talvoren {

math::float2 GateGeometry::center() const {
    return {((p3.x() + p0.x()) * 0.5f) / frame_size.x(),
            ((p1.y() + p0.y()) * 0.5f) / frame_size.y()};
}

math::float2 GateGeometry::size() const {
    return {p3.x() - p0.x(), p1.y() - p0.y()};
}

// The texture is scaled by width alone, so d applies to both axes and the texture's height plays
// no part. For the Super 35mm opening of 2870 x 2154, a 1920 x 1080 picture and a texture 4096
// wide, d is 0.469, a is 1.427 and b is 1.070.
float gate_cover_scale(const OverscanBundleDefinition& definition, std::uint64_t width,
                       std::uint64_t height, std::uint64_t desc_width,
                       std::uint64_t /*desc_height*/) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float d = w / static_cast<float>(desc_width);
    const math::float2 s = definition.geometry.size();
    const float a = w / (d * s.x());
    const float b = h / (d * s.y());
    // The larger ratio is taken so that the opening covers the picture on both axes.
    const float m = b > a ? b : a;
    const math::float2 c = definition.geometry.center();
    // An opening centred on an axis gives 1, which is no penalty. In the example the centre is at
    // x = 0.5017, so px is about 1.041 and the result about 1.486.
    const float px = std::sqrt(std::fabs(c.x() - 0.5f)) + 1.0f;
    const float py = std::sqrt(std::fabs(c.y() - 0.5f)) + 1.0f;
    const float n = py > px ? py : px;
    return m * n;
}

float remap_gate_scale(const OverscanBundleDefinition& definition, const states::RangedValue& scale,
                       std::uint64_t width, std::uint64_t height, std::uint64_t desc_width,
                       std::uint64_t desc_height) {
    const float c = gate_cover_scale(definition, width, height, desc_width, desc_height);
    return range_remap({scale.value, scale.min, scale.max, 1.0f, c});
}

float remap_gate_aspect(const OverscanBundleDefinition& definition,
                        const states::RangedValue& lens_zoom, std::uint64_t width,
                        std::uint64_t height, std::uint64_t desc_width, std::uint64_t desc_height) {
    const float c = gate_cover_scale(definition, width, height, desc_width, desc_height);
    // A cover scale of zero or NaN, as zero widths produce, fails this comparison and falls back
    // to 1.
    float k = c > 0.0f ? 1.0f / c : 1.0f;
    // A cover scale below 1 has a reciprocal above 1, which is turned back: 0.8 gives 1.25 and
    // then 0.8 again.
    if (k > 1.0f) {
        k = 1.0f / k;
    }
    return range_remap({lens_zoom.value, lens_zoom.min, lens_zoom.max, 1.0f, k}, true);
}

}  // namespace talvoren
