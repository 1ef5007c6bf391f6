/*
 * Names the properties through which image memory, clip state and render arguments are read from
 * property sets. They are looked up by content, so a changed letter still compiles but asks for
 * another property.
 */
#pragma once

// The OpenFX names of images, clip instances and render arguments: each string is its macro
// name without the leading `k`.

inline constexpr char kOfxTypeImage[] = "OfxTypeImage";

// Images.
inline constexpr char kOfxImagePropData[] = "OfxImagePropData";
inline constexpr char kOfxImagePropBounds[] = "OfxImagePropBounds";
inline constexpr char kOfxImagePropRegionOfDefinition[] = "OfxImagePropRegionOfDefinition";
// The distance in bytes from one row to the next. It may exceed width times pixel size, and may be
// negative, so step rows with it rather than with a computed width.
inline constexpr char kOfxImagePropRowBytes[] = "OfxImagePropRowBytes";
inline constexpr char kOfxImagePropPixelAspectRatio[] = "OfxImagePropPixelAspectRatio";
inline constexpr char kOfxImagePropField[] = "OfxImagePropField";
inline constexpr char kOfxImagePropUniqueIdentifier[] = "OfxImagePropUniqueIdentifier";
inline constexpr char kOfxImageFieldNone[] = "OfxImageFieldNone";

// Images and clip instances.
inline constexpr char kOfxImageEffectPropPixelDepth[] = "OfxImageEffectPropPixelDepth";
inline constexpr char kOfxImageEffectPropComponents[] = "OfxImageEffectPropComponents";
inline constexpr char kOfxImageEffectPropPreMultiplication[] =
    "OfxImageEffectPropPreMultiplication";
inline constexpr char kOfxImagePreMultiplied[] = "OfxImagePreMultiplied";
inline constexpr char kOfxImageClipPropConnected[] = "OfxImageClipPropConnected";

// In-arguments of the render action.
inline constexpr char kOfxImageEffectPropFieldToRender[] = "OfxImageEffectPropFieldToRender";
inline constexpr char kOfxImageEffectPropRenderWindow[] = "OfxImageEffectPropRenderWindow";
// Interact actions carry this too: read_args in interact.cpp takes x from index 0 and y from index
// 1.
inline constexpr char kOfxImageEffectPropRenderScale[] = "OfxImageEffectPropRenderScale";
inline constexpr char kOfxImageEffectPropSequentialRenderStatus[] =
    "OfxImageEffectPropSequentialRenderStatus";
inline constexpr char kOfxImageEffectPropInteractiveRenderStatus[] =
    "OfxImageEffectPropInteractiveRenderStatus";
