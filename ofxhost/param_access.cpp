/*
 * Moves parameter values between C variadic lists and the typed storage of ParamValue. shape_of
 * turns a type name into a storage kind and a count, and that shape steers both the va_arg reads
 * and the checks. set_value reads, normalises, checks, stores and finally marks the edit, while
 * get_value copies stored data out through the caller's pointers. A per-thread time, set for a
 * scope by CurrentTime, stands in when the caller gives none.
 */
#include "ofxhost/param_access.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ofxsupport/ofx_names.h"

namespace ofxhost {
namespace {

// Thread-local, so an operation at one time on one thread does not shift the reads of another.
thread_local double thread_time = 0.0;

enum class Kind { none, doubles, ints, text };

struct Shape {
    Kind kind;
    std::size_t size;
};

Shape shape_of(const std::string& type) {
    if (type == kOfxParamTypeDouble) {
        return {Kind::doubles, 1};
    }
    if (type == kOfxParamTypeDouble2D) {
        return {Kind::doubles, 2};
    }
    if (type == kOfxParamTypeInteger || type == kOfxParamTypeBoolean ||
        type == kOfxParamTypeChoice) {
        return {Kind::ints, 1};
    }
    if (type == kOfxParamTypeString || type == kOfxParamTypeStrChoice) {
        return {Kind::text, 1};
    }
    // Any type not listed above, a push button for instance, holds no value here, and the reading,
    // writing and checking functions answer kOfxStatErrUnsupported for it.
    return {Kind::none, 0};
}

bool has_shape(const ParamData& value, Shape shape) {
    switch (shape.kind) {
        case Kind::doubles: {
            const auto* numbers = std::get_if<std::vector<double>>(&value);
            // The size must match exactly: a Double2D takes two numbers, neither one nor three.
            // The same test for ints guarantees the element that check_value later reads with
            // front().
            return numbers && numbers->size() == shape.size;
        }
        case Kind::ints: {
            const auto* numbers = std::get_if<std::vector<int>>(&value);
            return numbers && numbers->size() == shape.size;
        }
        case Kind::text:
            return std::holds_alternative<std::string>(value);
        case Kind::none:
            break;
    }
    return false;
}

// The caller must have passed exactly what the shape says: shape.size doubles, one int or one
// character pointer. va_arg cannot detect a mismatch, and its behaviour is then undefined.
ParamData read_values(Shape shape, va_list values) {
    switch (shape.kind) {
        case Kind::doubles: {
            std::vector<double> numbers(shape.size);
            for (double& number : numbers) {
                number = va_arg(values, double);
            }
            return numbers;
        }
        case Kind::ints:
            return std::vector<int>{va_arg(values, int)};
        case Kind::text: {
            const char* text = va_arg(values, const char*);
            // A null string is stored as an empty one, since std::string must not be built from a
            // null pointer.
            return text ? std::string(text) : std::string();
        }
        case Kind::none:
            break;
    }
    return {};
}

}  // namespace

double current_time() {
    return thread_time;
}

// Keeping the previous time lets scopes nest: a scope at 20 inside one at 10 gives 10 back when it
// ends.
CurrentTime::CurrentTime(double time) : previous_(thread_time) {
    thread_time = time;
}

CurrentTime::~CurrentTime() {
    thread_time = previous_;
}

OfxStatus check_value(const Param& param, const ParamData& value) {
    const Shape shape = shape_of(param.type);
    if (shape.kind == Kind::none) {
        return kOfxStatErrUnsupported;
    }
    if (!has_shape(value, shape)) {
        return kOfxStatErrValue;
    }
    if (param.type == kOfxParamTypeChoice) {
        const int index = std::get<std::vector<int>>(value).front();
        // With three options the indices 0 to 2 pass, while -1 and 3 do not; with no options every
        // index is refused.
        return index >= 0 && index < param.properties.get_dimension(kOfxParamPropChoiceOption)
                   ? kOfxStatOK
                   : kOfxStatErrValue;
    }
    if (param.type == kOfxParamTypeStrChoice) {
        const std::vector<std::string> options =
            param.properties.get_strings(kOfxParamPropChoiceEnum);
        return std::find(options.begin(), options.end(), std::get<std::string>(value)) !=
                       options.end()
                   ? kOfxStatOK
                   : kOfxStatErrValue;
    }
    return kOfxStatOK;
}

OfxStatus get_value(Param& param, std::optional<double> time, va_list out) {
    const Shape shape = shape_of(param.type);
    // A parameter fresh from ParamSet::define has no value until reset has run, so it is refused
    // like a type without one.
    if (shape.kind == Kind::none || !param.value.has_value()) {
        return kOfxStatErrUnsupported;
    }
    const double at = time.value_or(current_time());
    switch (shape.kind) {
        case Kind::doubles: {
            // One copy is taken for all components, so they belong to the same state even if
            // another thread sets the value meanwhile. When a later pointer is null, the
            // components before it have already been written.
            const auto numbers = std::get<std::vector<double>>(param.value.at(at));
            for (std::size_t i = 0; i < shape.size; ++i) {
                double* target = va_arg(out, double*);
                if (!target) {
                    return kOfxStatErrBadHandle;
                }
                *target = i < numbers.size() ? numbers[i] : 0.0;
            }
            return kOfxStatOK;
        }
        case Kind::ints: {
            int* target = va_arg(out, int*);
            if (!target) {
                return kOfxStatErrBadHandle;
            }
            *target = std::get<std::vector<int>>(param.value.at(at)).front();
            return kOfxStatOK;
        }
        case Kind::text: {
            // The plug-in receives a pointer into the parameter's own string, not a copy, so it
            // must neither free it nor write through it.
            char** target = va_arg(out, char**);
            if (!target) {
                return kOfxStatErrBadHandle;
            }
            *target = const_cast<char*>(param.value.string_at(at));
            return kOfxStatOK;
        }
        case Kind::none:
            break;
    }
    return kOfxStatErrUnsupported;
}

OfxStatus set_value(Param& param, std::optional<double> time, va_list values) {
    const Shape shape = shape_of(param.type);
    if (shape.kind == Kind::none || !param.value.has_value()) {
        return kOfxStatErrUnsupported;
    }
    ParamData value = read_values(shape, values);
    // Any non-zero boolean is stored as 1, so a 7 passed in reads back as 1.
    if (param.type == kOfxParamTypeBoolean) {
        int& flag = std::get<std::vector<int>>(value).front();
        flag = flag != 0 ? 1 : 0;
    }
    if (const OfxStatus status = check_value(param, value); status != kOfxStatOK) {
        return status;
    }
    const bool animates = param.properties.contains(kOfxParamPropAnimates) &&
                          param.properties.get_int(kOfxParamPropAnimates) != 0;
    // A key is made only for an explicit time on an animating parameter. Otherwise ParamValue::set
    // decides: it replaces the constant while there are no keys, and writes a key at the given or
    // current time once there are some.
    if (time && animates) {
        param.value.set_key(*time, std::move(value));
    } else {
        param.value.set(std::move(value), time.value_or(current_time()));
    }
    // Marked only after the value is stored, so a refused value is never reported as an edit.
    param.value.mark_edited();
    return kOfxStatOK;
}

}  // namespace ofxhost
