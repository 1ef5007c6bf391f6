#pragma once

#include <string>

#include "ofxhost/property_set.h"

// The properties each kind of host object starts with, at their OpenFX defaults.

namespace ofxhost {

void define_host_properties(PropertySet& properties, const std::string& name,
                            const std::string& label);
// file_path: the bundle folder the plug-in was loaded from.
void define_effect_descriptor_properties(PropertySet& properties, const std::string& file_path);
void define_effect_instance_properties(PropertySet& properties, const std::string& context);
void define_clip_properties(PropertySet& properties, const std::string& name);
void define_param_set_properties(PropertySet& properties);
// False when the host keeps no parameters of this type. host_overlay_handle: what a 2D double
// parameter reports in OfxParamPropHasHostOverlayHandle.
bool define_param_properties(PropertySet& properties, const std::string& type,
                             const std::string& name, bool host_overlay_handle);

}  // namespace ofxhost
