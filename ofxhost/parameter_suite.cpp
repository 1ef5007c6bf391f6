/*
 * Turns the C calls of a plug-in into calls on ParamSet and Param. Each served function checks the
 * pointers it needs, converts the opaque handle, lets the object do the work and maps the result
 * to an OfxStatus. Values travel as variadic arguments that get_value and set_value unpack, while
 * the key frame calls go straight to the parameter's ParamValue. The only thing kept here is one
 * constant table of function pointers, which parameter_suite hands out.
 */
#include <cstdarg>
#include <optional>

#include "ofxhost/param_access.h"
#include "ofxhost/param_set.h"
#include "ofxhost/suites.h"

// The parameter suite: definitions and handles, values with their key frames, and edits.
// Derivatives, integrals and copies are not served: they answer kOfxStatErrUnsupported.

namespace ofxhost {
namespace {

OfxStatus paramDefine(OfxParamSetHandle set, const char* type, const char* name,
                      OfxPropertySetHandle* properties) {
    if (!set || !type || !name) {
        return kOfxStatErrBadHandle;
    }
    // Dereferenced only after kOfxStatOK. A caller that does not want the property handle may pass
    // null for properties.
    Param* param = nullptr;
    const OfxStatus status = ParamSet::from_handle(set)->define(type, name, param);
    if (status == kOfxStatOK && properties) {
        *properties = param->properties.handle();
    }
    return status;
}

// Both outputs are optional, and an unknown name leaves them unwritten.
OfxStatus paramGetHandle(OfxParamSetHandle set, const char* name, OfxParamHandle* param,
                         OfxPropertySetHandle* properties) {
    if (!set || !name) {
        return kOfxStatErrBadHandle;
    }
    Param* found = ParamSet::from_handle(set)->find(name);
    if (!found) {
        return kOfxStatErrUnknown;
    }
    if (param) {
        *param = found->handle();
    }
    if (properties) {
        *properties = found->properties.handle();
    }
    return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle set, OfxPropertySetHandle* properties) {
    if (!set || !properties) {
        return kOfxStatErrBadHandle;
    }
    *properties = ParamSet::from_handle(set)->properties().handle();
    return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle param, OfxPropertySetHandle* properties) {
    if (!param || !properties) {
        return kOfxStatErrBadHandle;
    }
    *properties = Param::from_handle(param)->properties.handle();
    return kOfxStatOK;
}

// Folds the null check into the conversion, so that callers have a single pointer to test.
Param* param_of(OfxParamHandle handle) {
    return handle ? Param::from_handle(handle) : nullptr;
}

OfxStatus paramGetValue(OfxParamHandle handle, ...) {
    Param* param = param_of(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    va_list out;
    va_start(out, handle);
    // nullopt tells get_value that the caller named no time. The status waits in a local so that
    // va_end, which every va_start requires, runs before the return.
    const OfxStatus status = get_value(*param, std::nullopt, out);
    va_end(out);
    return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle handle, OfxTime time, ...) {
    Param* param = param_of(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    va_list out;
    // va_start must name the last fixed parameter: time here, handle in paramGetValue.
    va_start(out, time);
    const OfxStatus status = get_value(*param, time, out);
    va_end(out);
    return status;
}

OfxStatus paramGetDerivative(OfxParamHandle, OfxTime, ...) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramGetIntegral(OfxParamHandle, OfxTime, OfxTime, ...) {
    return kOfxStatErrUnsupported;
}

OfxStatus paramSetValue(OfxParamHandle handle, ...) {
    Param* param = param_of(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    va_list values;
    va_start(values, handle);
    const OfxStatus status = set_value(*param, std::nullopt, values);
    va_end(values);
    return status;
}

OfxStatus paramSetValueAtTime(OfxParamHandle handle, OfxTime time, ...) {
    Param* param = param_of(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    va_list values;
    va_start(values, time);
    const OfxStatus status = set_value(*param, time, values);
    va_end(values);
    return status;
}

OfxStatus paramGetNumKeys(OfxParamHandle handle, unsigned int* count) {
    Param* param = param_of(handle);
    if (!param || !count) {
        return kOfxStatErrBadHandle;
    }
    *count = param->value.key_count();
    return kOfxStatOK;
}

OfxStatus paramGetKeyTime(OfxParamHandle handle, unsigned int nth, OfxTime* time) {
    Param* param = param_of(handle);
    if (!param || !time) {
        return kOfxStatErrBadHandle;
    }
    const std::optional<double> key = param->value.key_time(nth);
    if (!key) {
        return kOfxStatErrBadIndex;
    }
    *time = *key;
    return kOfxStatOK;
}

// With keys at 0, 10 and 20, time 10 finds the key at 20 for direction 1 and the key at 0 for
// direction -1. From time 20, direction 1 finds none, which answers kOfxStatFailed and leaves
// index unwritten.
OfxStatus paramGetKeyIndex(OfxParamHandle handle, OfxTime time, int direction, int* index) {
    Param* param = param_of(handle);
    if (!param || !index) {
        return kOfxStatErrBadHandle;
    }
    const std::optional<int> key = param->value.key_index(time, direction);
    if (!key) {
        return kOfxStatFailed;
    }
    *index = *key;
    return kOfxStatOK;
}

OfxStatus paramDeleteKey(OfxParamHandle handle, OfxTime time) {
    Param* param = param_of(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    if (!param->value.delete_key(time)) {
        return kOfxStatErrBadIndex;
    }
    // Reached only when a key was really removed, so a miss marks no edit.
    param->value.mark_edited();
    return kOfxStatOK;
}

OfxStatus paramDeleteAllKeys(OfxParamHandle handle) {
    Param* param = param_of(handle);
    if (!param) {
        return kOfxStatErrBadHandle;
    }
    // The current time picks the value that survives: with keys 0.0 at time 0 and 10.0 at time 10,
    // a double parameter at time 5 stays at 5.0. Without keys the call still succeeds, but nothing
    // is marked as edited.
    if (param->value.delete_all_keys(current_time())) {
        param->value.mark_edited();
    }
    return kOfxStatOK;
}

OfxStatus paramCopy(OfxParamHandle, OfxParamHandle, OfxTime, const OfxRangeD*) {
    return kOfxStatErrUnsupported;
}

// Edits are reported one by one whether or not the plug-in groups them; the blocks are recorded.
OfxStatus paramEditBegin(OfxParamSetHandle set, const char* name) {
    if (!set || !name) {
        return kOfxStatErrBadHandle;
    }
    // A block named Move is recorded as "begin Move" and its close as a plain "end".
    ParamSet::from_handle(set)->record_edit_block(std::string("begin ") + name);
    return kOfxStatOK;
}
OfxStatus paramEditEnd(OfxParamSetHandle set) {
    if (!set) {
        return kOfxStatErrBadHandle;
    }
    ParamSet::from_handle(set)->record_edit_block("end");
    return kOfxStatOK;
}

// Filled by position, so the order must be that of the members of OfxParameterSuiteV1. The
// compiler does not catch every slip: paramGetValue and paramSetValue share a signature, and
// swapping them would still build.
const OfxParameterSuiteV1 suite = {paramDefine,         paramGetHandle,   paramSetGetPropertySet,
                                   paramGetPropertySet, paramGetValue,    paramGetValueAtTime,
                                   paramGetDerivative,  paramGetIntegral, paramSetValue,
                                   paramSetValueAtTime, paramGetNumKeys,  paramGetKeyTime,
                                   paramGetKeyIndex,    paramDeleteKey,   paramDeleteAllKeys,
                                   paramCopy,           paramEditBegin,   paramEditEnd};

}  // namespace

// The table lives as long as the program, so the pointer stays valid and is not the caller's to
// free.
const OfxParameterSuiteV1* parameter_suite() {
    return &suite;
}

}  // namespace ofxhost
