#pragma once

#include <string>

// The enumerations of the describe calls and the OpenFX strings they stand for.

namespace OFX {

enum ContextEnum {
    eContextNone,
    eContextGenerator,
    eContextFilter,
    eContextTransition,
    eContextPaint,
    eContextGeneral,
    eContextRetimer
};

enum BitDepthEnum { eBitDepthNone, eBitDepthUByte, eBitDepthUShort, eBitDepthHalf, eBitDepthFloat };

enum PixelComponentEnum {
    ePixelComponentNone,
    ePixelComponentRGBA,
    ePixelComponentRGB,
    ePixelComponentAlpha
};

enum RenderSafetyEnum { eRenderUnsafe, eRenderInstanceSafe, eRenderFullySafe };

enum DoubleTypeEnum {
    eDoubleTypePlain,
    eDoubleTypeAngle,
    eDoubleTypeScale,
    eDoubleTypeTime,
    eDoubleTypeAbsoluteTime,
    eDoubleTypeX,
    eDoubleTypeXAbsolute,
    eDoubleTypeY,
    eDoubleTypeYAbsolute,
    eDoubleTypeXY,
    eDoubleTypeXYAbsolute
};

enum CoordinatesEnum { eCoordinatesCanonical, eCoordinatesNormalised };

const char* mapContextEnumToString(ContextEnum context);
// Throws OFX::Exception::Suite (kOfxStatErrValue) for a string that names no context.
ContextEnum mapContextStringToEnum(const std::string& context);
const char* mapBitDepthEnumToString(BitDepthEnum depth);
const char* mapPixelComponentEnumToString(PixelComponentEnum component);
const char* mapRenderSafetyEnumToString(RenderSafetyEnum safety);
const char* mapDoubleTypeEnumToString(DoubleTypeEnum type);
const char* mapCoordinatesEnumToString(CoordinatesEnum coordinates);

}  // namespace OFX
