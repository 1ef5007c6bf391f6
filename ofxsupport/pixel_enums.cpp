#include "ofxsupport/pixel_enums.h"

namespace OFX {

BitDepthEnum mapStrToBitDepthEnum(const std::string& depth) {
    for (BitDepthEnum candidate :
         {eBitDepthUByte, eBitDepthUShort, eBitDepthHalf, eBitDepthFloat}) {
        if (depth == mapBitDepthEnumToString(candidate)) {
            return candidate;
        }
    }
    return eBitDepthNone;
}

PixelComponentEnum mapStrToPixelComponentEnum(const std::string& components) {
    for (PixelComponentEnum candidate :
         {ePixelComponentRGBA, ePixelComponentRGB, ePixelComponentAlpha}) {
        if (components == mapPixelComponentEnumToString(candidate)) {
            return candidate;
        }
    }
    return ePixelComponentNone;
}

}  // namespace OFX
