#pragma once

#include <string>

#include "ofxsupport/image_effect.h"

namespace talvoren::ofx {

// The instance's parameter of that name, or null when it has none. A parameter of that name but
// of another type counts as absent: a project made by another version of the plug-in may carry
// one, and every use of a missing parameter is skipped.
template <class ParamT>
ParamT* fetch_param(OFX::ImageEffect& effect, const std::string& name) {
    if (!effect.paramExists(name) || effect.getParamType(name) != ParamT::type) {
        return nullptr;
    }
    return effect.fetchParam<ParamT>(name);
}

}  // namespace talvoren::ofx
