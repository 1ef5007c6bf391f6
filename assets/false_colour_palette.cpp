/*
 * Holds the false-colour palette and flattens it into plain floats.
 */
#include "assets/false_colour_palette.h"

namespace talvoren {

const std::vector<math::float3> false_colour_palette{
    {0.28f, 0.16f, 0.31f}, {0.16f, 0.36f, 0.53f}, {0.22f, 0.48f, 0.61f}, {0.30f, 0.59f, 0.65f},
    {0.42f, 0.60f, 0.63f}, {0.51f, 0.55f, 0.48f}, {0.48f, 0.70f, 0.35f}, {0.59f, 0.64f, 0.59f},
    {0.84f, 0.53f, 0.50f}, {0.87f, 0.66f, 0.64f}, {0.85f, 0.86f, 0.78f}, {0.95f, 0.93f, 0.52f},
    {1.00f, 0.97f, 0.33f}, {0.95f, 0.65f, 0.23f}, {0.93f, 0.27f, 0.18f}, {0.80f, 0.10f, 0.05f},
};

// Colour i starts at float 3 * i: the green of colour 1, 0.36, lands at index 4. The palette is a
// vector filled during static initialisation, so call this only after that.
std::vector<float> make_false_colour_values() {
    std::vector<float> values;
    values.reserve(false_colour_palette.size() * 3);
    for (const math::float3& colour : false_colour_palette) {
        values.push_back(colour.x());
        values.push_back(colour.y());
        values.push_back(colour.z());
    }
    return values;
}

}  // namespace talvoren
