#pragma once

#include <cstdarg>
#include <optional>

#include "ofxhost/param_set.h"
#include "ofxhost/param_value.h"
#include "ofxsupport/ofx_core.h"

// The value side of the parameter suite: values, key frames and the plug-in's own edits.

namespace ofxhost {

// The time at which calls without a time read and set values: that of the host operation
// running on this thread (a user edit at a time), else 0.
double current_time();

// Makes `time` the current time of this thread for its lifetime.
class CurrentTime {
  public:
    explicit CurrentTime(double time);
    ~CurrentTime();
    CurrentTime(const CurrentTime&) = delete;
    CurrentTime& operator=(const CurrentTime&) = delete;

  private:
    double previous_;
};

// kOfxStatOK when the parameter takes the value: the kind and size its type holds, a choice
// index among its options, a string choice among its option values; kOfxStatErrValue
// otherwise, kOfxStatErrUnsupported for a type that holds no value.
OfxStatus check_value(const Param& param, const ParamData& value);

// paramGetValue (no time: the current time) and paramGetValueAtTime: `out` holds the
// pointers of the parameter's type. Strings stay valid until the value changes.
OfxStatus get_value(Param& param, std::optional<double> time, va_list out);
// paramSetValue (no time: the current time) and paramSetValueAtTime: `values` holds the
// values of the parameter's type. A set value counts as a plug-in edit to report.
OfxStatus set_value(Param& param, std::optional<double> time, va_list values);

}  // namespace ofxhost
