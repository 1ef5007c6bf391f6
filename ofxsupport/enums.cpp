#include "ofxsupport/enums.h"

#include "ofxsupport/exceptions.h"
#include "ofxsupport/ofx_names.h"

namespace OFX {

const char* mapContextEnumToString(ContextEnum context) {
    switch (context) {
        case eContextGenerator:
            return kOfxImageEffectContextGenerator;
        case eContextFilter:
            return kOfxImageEffectContextFilter;
        case eContextTransition:
            return kOfxImageEffectContextTransition;
        case eContextPaint:
            return kOfxImageEffectContextPaint;
        case eContextGeneral:
            return kOfxImageEffectContextGeneral;
        case eContextRetimer:
            return kOfxImageEffectContextRetimer;
        case eContextNone:
            break;
    }
    return "";
}

ContextEnum mapContextStringToEnum(const std::string& context) {
    for (ContextEnum candidate : {eContextGenerator, eContextFilter, eContextTransition,
                                  eContextPaint, eContextGeneral, eContextRetimer}) {
        if (context == mapContextEnumToString(candidate)) {
            return candidate;
        }
    }
    throw Exception::Suite(kOfxStatErrValue, "unknown image-effect context \"" + context + "\"");
}

const char* mapBitDepthEnumToString(BitDepthEnum depth) {
    switch (depth) {
        case eBitDepthUByte:
            return kOfxBitDepthByte;
        case eBitDepthUShort:
            return kOfxBitDepthShort;
        case eBitDepthHalf:
            return kOfxBitDepthHalf;
        case eBitDepthFloat:
            return kOfxBitDepthFloat;
        case eBitDepthNone:
            break;
    }
    return kOfxBitDepthNone;
}

const char* mapPixelComponentEnumToString(PixelComponentEnum component) {
    switch (component) {
        case ePixelComponentRGBA:
            return kOfxImageComponentRGBA;
        case ePixelComponentRGB:
            return kOfxImageComponentRGB;
        case ePixelComponentAlpha:
            return kOfxImageComponentAlpha;
        case ePixelComponentNone:
            break;
    }
    return kOfxImageComponentNone;
}

const char* mapRenderSafetyEnumToString(RenderSafetyEnum safety) {
    switch (safety) {
        case eRenderUnsafe:
            return kOfxImageEffectRenderUnsafe;
        case eRenderInstanceSafe:
            return kOfxImageEffectRenderInstanceSafe;
        case eRenderFullySafe:
            return kOfxImageEffectRenderFullySafe;
    }
    return kOfxImageEffectRenderUnsafe;
}

const char* mapDoubleTypeEnumToString(DoubleTypeEnum type) {
    switch (type) {
        case eDoubleTypePlain:
            return kOfxParamDoubleTypePlain;
        case eDoubleTypeAngle:
            return kOfxParamDoubleTypeAngle;
        case eDoubleTypeScale:
            return kOfxParamDoubleTypeScale;
        case eDoubleTypeTime:
            return kOfxParamDoubleTypeTime;
        case eDoubleTypeAbsoluteTime:
            return kOfxParamDoubleTypeAbsoluteTime;
        case eDoubleTypeX:
            return kOfxParamDoubleTypeX;
        case eDoubleTypeXAbsolute:
            return kOfxParamDoubleTypeXAbsolute;
        case eDoubleTypeY:
            return kOfxParamDoubleTypeY;
        case eDoubleTypeYAbsolute:
            return kOfxParamDoubleTypeYAbsolute;
        case eDoubleTypeXY:
            return kOfxParamDoubleTypeXY;
        case eDoubleTypeXYAbsolute:
            return kOfxParamDoubleTypeXYAbsolute;
    }
    return kOfxParamDoubleTypePlain;
}

const char* mapCoordinatesEnumToString(CoordinatesEnum coordinates) {
    return coordinates == eCoordinatesNormalised ? kOfxParamCoordinatesNormalised
                                                 : kOfxParamCoordinatesCanonical;
}

}  // namespace OFX
