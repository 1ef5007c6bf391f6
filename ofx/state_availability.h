#pragma once

#include <cstdint>

#include "states/state.h"

namespace talvoren::ofx {

// Marks the effect sections this configuration offers: sets the records' `available` flags
// from the feature mask, and switches the input section on when it is offered. Records of
// sections the mask leaves out are marked unavailable; the camera and defringe flags of the
// input are left alone when the input section is not offered.
void set_available_sections(State& state, std::uint32_t features);

}  // namespace talvoren::ofx
