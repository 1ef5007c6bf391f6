/*
 * Fills a PropertySet with the names, types, sizes and starting values that one kind of host
 * object offers. PropertySet answers kOfxStatErrUnknown for a name that was not defined, so these
 * functions also decide which properties a plug-in can use at all. The small helpers cover the
 * repeated shapes, such as string lists, labels and ranges. Only define_param_properties can
 * refuse, when it does not know the parameter type.
 */
#include "ofxhost/property_defaults.h"

#include <cfloat>
#include <climits>

#include "ofxsupport/ofx_names.h"

namespace ofxhost {
namespace {

// Dimension 0 makes the property variable: it starts with the given strings, possibly none, and
// can grow. After an empty list, a plug-in appends by setting index 0, then 1 and so on.
void define_strings(PropertySet& properties, const char* name,
                    std::initializer_list<const char*> values) {
    std::vector<PropertyValue> defaults;
    for (const char* value : values) {
        defaults.emplace_back(std::string(value));
    }
    properties.define(name, PropertyType::string, 0, defaults);
}

// All three labels start out the same; setting one later does not change the others.
void define_labels(PropertySet& properties, const std::string& label) {
    properties.define_string(kOfxPropLabel, label);
    properties.define_string(kOfxPropShortLabel, label);
    properties.define_string(kOfxPropLongLabel, label);
}

// Defines several properties alike, each with one copy of value per dimension: dimension 2 and
// value 0.0 give {0.0, 0.0}. The parentheses of the vector constructor matter, as they ask for a
// count and a fill value rather than a list of two elements.
void define_doubles(PropertySet& properties, int dimension, double value,
                    std::initializer_list<const char*> names) {
    for (const char* name : names) {
        properties.define(name, PropertyType::floating, dimension,
                          std::vector<PropertyValue>(static_cast<std::size_t>(dimension), value));
    }
}

// The default and the limits have one value per dimension, while increment, digits, double type
// and coordinate system are single values even for a 2D parameter.
void define_double_properties(PropertySet& properties, int dimension) {
    define_doubles(properties, dimension, 0.0, {kOfxParamPropDefault});
    // The lower limit is -DBL_MAX and not DBL_MIN, which is the smallest positive normal double
    // and would shut out zero and all negative values.
    define_doubles(properties, dimension, -DBL_MAX, {kOfxParamPropMin, kOfxParamPropDisplayMin});
    define_doubles(properties, dimension, DBL_MAX, {kOfxParamPropMax, kOfxParamPropDisplayMax});
    properties.define_double(kOfxParamPropIncrement, 1.0);
    properties.define_int(kOfxParamPropDigits, 2);
    properties.define_string(kOfxParamPropDoubleType, kOfxParamDoubleTypePlain);
    properties.define_string(kOfxParamPropDefaultCoordinateSystem, kOfxParamCoordinatesCanonical);
}

// Shared by the parameter types that hold a value; groups, pages and push buttons do not get these
// properties, so asking them whether they animate answers kOfxStatErrUnknown.
void define_value_properties(PropertySet& properties) {
    properties.define_int(kOfxParamPropAnimates, 1);
    properties.define_int(kOfxParamPropIsAnimating, 0);
    properties.define_int(kOfxParamPropPersistant, 1);
    properties.define_int(kOfxParamPropEvaluateOnChange, 1);
    properties.define_int(kOfxParamPropCanUndo, 1);
}

}  // namespace

void define_host_properties(PropertySet& properties, const std::string& name,
                            const std::string& label) {
    properties.define_string(kOfxPropType, kOfxTypeImageEffectHost);
    properties.define_string(kOfxPropName, name);
    properties.define_string(kOfxPropLabel, label);
    properties.define_int(kOfxImageEffectHostPropIsBackground, 0);
    properties.define_int(kOfxImageEffectPropSupportsOverlays, 1);
    properties.define_int(kOfxImageEffectPropSupportsMultiResolution, 1);
    properties.define_int(kOfxImageEffectPropSupportsTiles, 1);
    properties.define_int(kOfxImageEffectPropTemporalClipAccess, 1);
    properties.define_int(kOfxImageEffectPropSupportsMultipleClipDepths, 0);
    properties.define_int(kOfxImageEffectPropSupportsMultipleClipPARs, 0);
    // Variable lists that tell the plug-in what it may choose from: RGBA or alpha images, filter
    // or general context, and float as the only pixel depth.
    define_strings(properties, kOfxImageEffectPropSupportedComponents,
                   {kOfxImageComponentRGBA, kOfxImageComponentAlpha});
    define_strings(properties, kOfxImageEffectPropSupportedContexts,
                   {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral});
    define_strings(properties, kOfxImageEffectPropSupportedPixelDepths, {kOfxBitDepthFloat});
    // The CUDA properties are strings holding "true" or "false", unlike the int flags above;
    // defining them as ints would make a string read fail with kOfxStatErrValue.
    properties.define_string(kOfxImageEffectPropCudaRenderSupported, "true");
    properties.define_string(kOfxImageEffectPropCudaStreamSupported, "true");
}

void define_effect_descriptor_properties(PropertySet& properties, const std::string& file_path) {
    properties.define_string(kOfxPropType, kOfxTypeImageEffect);
    define_labels(properties, "");
    // A variable list of ints that starts as {0}. Setting index 0 to 2 and then index 1 to 5 gives
    // {2, 5}, while starting with index 2 would be a bad index.
    properties.define(kOfxPropVersion, PropertyType::integer, 0, {0});
    properties.define_string(kOfxPropVersionLabel, "");
    properties.define_string(kOfxPropPluginDescription, "");
    properties.define_string(kOfxPluginPropFilePath, file_path);
    // Both lists start empty because it is for the plug-in to fill them while it describes itself.
    define_strings(properties, kOfxImageEffectPropSupportedContexts, {});
    define_strings(properties, kOfxImageEffectPropSupportedPixelDepths, {});
    properties.define_string(kOfxImageEffectPluginPropGrouping, "");
    properties.define_int(kOfxImageEffectPluginPropSingleInstance, 0);
    properties.define_string(kOfxImageEffectPluginRenderThreadSafety,
                             kOfxImageEffectRenderInstanceSafe);
    properties.define_int(kOfxImageEffectPluginPropHostFrameThreading, 1);
    properties.define_pointer(kOfxImageEffectPluginPropOverlayInteractV1, nullptr);
    properties.define_int(kOfxImageEffectPropSupportsMultiResolution, 1);
    properties.define_int(kOfxImageEffectPropSupportsTiles, 1);
    properties.define_int(kOfxImageEffectPropTemporalClipAccess, 0);
    properties.define_int(kOfxImageEffectPluginPropFieldRenderTwiceAlways, 1);
    properties.define_int(kOfxImageEffectPropSupportsMultipleClipDepths, 0);
    properties.define_int(kOfxImageEffectPropSupportsMultipleClipPARs, 0);
    // CUDA starts as "false" here although the host offers it, so a plug-in has to opt in.
    properties.define_string(kOfxImageEffectPropCudaRenderSupported, "false");
    properties.define_string(kOfxImageEffectPropCudaStreamSupported, "false");
    properties.define_string(kOfxImageEffectPropNoSpatialAwareness, "false");
}

void define_effect_instance_properties(PropertySet& properties, const std::string& context) {
    properties.define_string(kOfxPropType, kOfxTypeImageEffectInstance);
    properties.define_string(kOfxImageEffectPropContext, context);
    // A slot for the plug-in's own pointer, null until one is set.
    properties.define_pointer(kOfxPropInstanceData, nullptr);
    // A 1920 x 1080 project with square pixels; Instance::set_project_size changes it.
    properties.define(kOfxImageEffectPropProjectSize, PropertyType::floating, 2, {1920.0, 1080.0});
    // With offset 0, 0 and an extent equal to the size, the project area covers the whole frame,
    // from 0 to 1920 across and 0 to 1080 up. These three pairs have a fixed size of two, so index
    // 2 is refused.
    properties.define(kOfxImageEffectPropProjectOffset, PropertyType::floating, 2, {0.0, 0.0});
    properties.define(kOfxImageEffectPropProjectExtent, PropertyType::floating, 2,
                      {1920.0, 1080.0});
}

// The name doubles as the label until the plug-in sets another. The components list starts empty,
// and the clip starts as required, not a mask, and without access to other times.
void define_clip_properties(PropertySet& properties, const std::string& name) {
    properties.define_string(kOfxPropType, kOfxTypeClip);
    properties.define_string(kOfxPropName, name);
    define_labels(properties, name);
    define_strings(properties, kOfxImageEffectPropSupportedComponents, {});
    properties.define_int(kOfxImageEffectPropTemporalClipAccess, 0);
    properties.define_int(kOfxImageClipPropOptional, 0);
    properties.define_string(kOfxImageClipPropFieldExtraction, kOfxImageFieldDoubled);
    properties.define_int(kOfxImageClipPropIsMask, 0);
    properties.define_int(kOfxImageEffectPropSupportsTiles, 1);
}

void define_param_set_properties(PropertySet& properties) {
    properties.define_int(kOfxPropParamSetNeedsSyncing, 0);
}

bool define_param_properties(PropertySet& properties, const std::string& type,
                             const std::string& name, bool host_overlay_handle) {
    // The types are sorted before anything is defined, so an unknown type returns false and leaves
    // the set untouched. A new type has to be added to one of these two lists as well as to the
    // chain below.
    const bool is_value = type == kOfxParamTypeDouble || type == kOfxParamTypeDouble2D ||
                          type == kOfxParamTypeInteger || type == kOfxParamTypeBoolean ||
                          type == kOfxParamTypeChoice || type == kOfxParamTypeStrChoice ||
                          type == kOfxParamTypeString;
    const bool is_other =
        type == kOfxParamTypeGroup || type == kOfxParamTypePage || type == kOfxParamTypePushButton;
    if (!is_value && !is_other) {
        return false;
    }
    // Common to every accepted type. The script name starts as the parameter's name, and an empty
    // parent is the starting state.
    properties.define_string(kOfxPropType, kOfxTypeParameter);
    properties.define_string(kOfxPropName, name);
    define_labels(properties, name);
    properties.define_string(kOfxParamPropType, type);
    properties.define_int(kOfxParamPropSecret, 0);
    properties.define_string(kOfxParamPropHint, "");
    properties.define_string(kOfxParamPropScriptName, name);
    properties.define_string(kOfxParamPropParent, "");
    properties.define_int(kOfxParamPropEnabled, 1);
    properties.define_pointer(kOfxParamPropDataPtr, nullptr);
    if (is_value) {
        define_value_properties(properties);
    }

    // Adds what only one type has. A push button matches no branch and keeps just the common
    // properties. The type of the default follows the kind of value: doubles, ints or a string.
    if (type == kOfxParamTypeDouble) {
        define_double_properties(properties, 1);
    } else if (type == kOfxParamTypeDouble2D) {
        define_double_properties(properties, 2);
        define_strings(properties, kOfxParamPropDimensionLabel, {"x", "y"});
        // The property is an int, so the flag becomes 1 or 0. Whether the handle is used starts at
        // 0 even when the host has one.
        properties.define_int(kOfxParamPropHasHostOverlayHandle, host_overlay_handle ? 1 : 0);
        properties.define_int(kOfxParamPropUseHostOverlayHandle, 0);
    } else if (type == kOfxParamTypeInteger) {
        // The limits span the whole int range, so they exclude no value until the plug-in narrows
        // them.
        properties.define_int(kOfxParamPropDefault, 0);
        properties.define_int(kOfxParamPropMin, INT_MIN);
        properties.define_int(kOfxParamPropMax, INT_MAX);
        properties.define_int(kOfxParamPropDisplayMin, INT_MIN);
        properties.define_int(kOfxParamPropDisplayMax, INT_MAX);
    } else if (type == kOfxParamTypeBoolean) {
        properties.define_int(kOfxParamPropDefault, 0);
    } else if (type == kOfxParamTypeChoice) {
        // The default is an int, 0, even while the option list is still empty.
        define_strings(properties, kOfxParamPropChoiceOption, {});
        properties.define_int(kOfxParamPropDefault, 0);
    } else if (type == kOfxParamTypeStrChoice) {
        // Here the default is a string and not an int as for a plain choice, and a second list,
        // the enum strings, stands beside the options.
        define_strings(properties, kOfxParamPropChoiceOption, {});
        define_strings(properties, kOfxParamPropChoiceEnum, {});
        properties.define_string(kOfxParamPropDefault, "");
    } else if (type == kOfxParamTypeString) {
        properties.define_string(kOfxParamPropDefault, "");
        properties.define_string(kOfxParamPropStringMode, kOfxParamStringIsSingleLine);
    } else if (type == kOfxParamTypeGroup) {
        properties.define_int(kOfxParamPropGroupOpen, 1);
    } else if (type == kOfxParamTypePage) {
        define_strings(properties, kOfxParamPropPageChild, {});
    }
    return true;
}

}  // namespace ofxhost
