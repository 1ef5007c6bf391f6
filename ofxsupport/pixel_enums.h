#pragma once

#include <string>

#include "ofxsupport/enums.h"

// The pixel depth and components that clips and images report, from their OpenFX strings.

namespace OFX {

// eBitDepthNone for a string that names no depth.
BitDepthEnum mapStrToBitDepthEnum(const std::string& depth);
// ePixelComponentNone for a string that names no components this layer knows.
PixelComponentEnum mapStrToPixelComponentEnum(const std::string& components);

}  // namespace OFX
