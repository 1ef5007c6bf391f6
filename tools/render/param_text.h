#pragma once

#include <string>

#include "ofxhost/param_set.h"
#include "ofxhost/param_value.h"

// Parameter values as a user types them on the command line, and as --list-params shows them.

namespace talvoren::render {

// The value `text` gives the parameter: a number within its range for numeric types ("x,y" for
// 2D), true/false/on/off/1/0 for Booleans, an option's label or index for choices, an option's
// value or label for string choices. Throws std::runtime_error with a one-line reason naming the
// parameter when the text does not fit, the value is out of range, or the type holds no value.
ofxhost::ParamData parse_param_value(const ofxhost::Param& param, const std::string& text);

// Short type names for listing: "double", "double2d", "integer", "boolean", "choice",
// "string-choice", "string", "push-button", "group", "page" and so on.
std::string param_type_name(const std::string& ofx_type);

// One line for --list-params: id, type, default, then range or options when the type has them.
std::string describe_param(const ofxhost::Param& param);

}  // namespace talvoren::render
