/*
 * Supplies one shared four-float entry, so default references compare equal by pointer.
 */
#include "states/embedded_lut3d.h"

namespace talvoren {

const float* EmbeddedLut3D::placeholder_samples() {
    static const float samples[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    return samples;
}

}  // namespace talvoren
