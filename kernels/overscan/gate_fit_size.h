#pragma once

#include "assets/gate_catalogue.h"
#include "src/platforms/cuda/texture_desc.h"
#include "states/overscan.h"

namespace talvoren {

// The description a decoded gate image or perforation strip is resampled to before it is
// drawn. Strips (fit_by_height) keep their aspect and take the target's height; gate images keep
// theirs and become remap_gate_scale times as wide as the target. Every other field is the
// source's.
TextureDesc gate_fit_size(const OverscanBundleDefinition& definition,
                          const states::Overscan& overscan, const TextureDesc& target,
                          const TextureDesc& source, bool fit_by_height);

}  // namespace talvoren
