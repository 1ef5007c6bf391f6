#include "ofxhost/param_set.h"
#include "ofxhost/suites.h"

// The describe side of the parameter suite. Values, keys and edits are not served yet: those
// calls answer kOfxStatErrUnsupported.

namespace ofxhost {
namespace {

OfxStatus paramDefine(OfxParamSetHandle set, const char* type, const char* name,
                      OfxPropertySetHandle* properties) {
    if (!set || !type || !name) {
        return kOfxStatErrBadHandle;
    }
    Param* param = nullptr;
    const OfxStatus status = ParamSet::from_handle(set)->define(type, name, param);
    if (status == kOfxStatOK && properties) {
        *properties = param->properties.handle();
    }
    return status;
}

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

OfxStatus paramGetValue(OfxParamHandle, ...) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramGetValueAtTime(OfxParamHandle, OfxTime, ...) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramGetDerivative(OfxParamHandle, OfxTime, ...) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramGetIntegral(OfxParamHandle, OfxTime, OfxTime, ...) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramSetValue(OfxParamHandle, ...) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramSetValueAtTime(OfxParamHandle, OfxTime, ...) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramGetNumKeys(OfxParamHandle, unsigned int*) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramGetKeyTime(OfxParamHandle, unsigned int, OfxTime*) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramGetKeyIndex(OfxParamHandle, OfxTime, int, int*) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramDeleteKey(OfxParamHandle, OfxTime) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramDeleteAllKeys(OfxParamHandle) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramCopy(OfxParamHandle, OfxParamHandle, OfxTime, const OfxRangeD*) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramEditBegin(OfxParamSetHandle, const char*) {
    return kOfxStatErrUnsupported;
}
OfxStatus paramEditEnd(OfxParamSetHandle) {
    return kOfxStatErrUnsupported;
}

const OfxParameterSuiteV1 suite = {paramDefine,         paramGetHandle,   paramSetGetPropertySet,
                                   paramGetPropertySet, paramGetValue,    paramGetValueAtTime,
                                   paramGetDerivative,  paramGetIntegral, paramSetValue,
                                   paramSetValueAtTime, paramGetNumKeys,  paramGetKeyTime,
                                   paramGetKeyIndex,    paramDeleteKey,   paramDeleteAllKeys,
                                   paramCopy,           paramEditBegin,   paramEditEnd};

}  // namespace

const OfxParameterSuiteV1* parameter_suite() {
    return &suite;
}

}  // namespace ofxhost
