#include <string>
#include <vector>

#include "ofxhost/property_set.h"
#include "ofxhost/suites.h"

namespace ofxhost {
namespace {

PropertySet* set_of(OfxPropertySetHandle handle) {
    return PropertySet::from_handle(handle);
}

template <class T>
OfxStatus set_one(OfxPropertySetHandle handle, const char* name, int index, T value) {
    if (!handle || !name) {
        return kOfxStatErrBadHandle;
    }
    return set_of(handle)->set(name, index, PropertyValue(value));
}

template <class T>
OfxStatus set_many(OfxPropertySetHandle handle, const char* name, int count, const T* values) {
    if (!handle || !name || (count > 0 && !values)) {
        return kOfxStatErrBadHandle;
    }
    std::vector<PropertyValue> all;
    for (int i = 0; i < count; ++i) {
        all.emplace_back(values[i]);
    }
    return set_of(handle)->set_n(name, count, all);
}

template <class T>
OfxStatus get_one(OfxPropertySetHandle handle, const char* name, int index, PropertyType type,
                  T* out) {
    if (!handle || !name || !out) {
        return kOfxStatErrBadHandle;
    }
    PropertyValue value;
    const OfxStatus status = set_of(handle)->get(name, index, type, value);
    if (status == kOfxStatOK) {
        *out = std::get<T>(value);
    }
    return status;
}

template <class T>
OfxStatus get_many(OfxPropertySetHandle handle, const char* name, int count, PropertyType type,
                   T* out) {
    if (!handle || !name || (count > 0 && !out)) {
        return kOfxStatErrBadHandle;
    }
    for (int i = 0; i < count; ++i) {
        const OfxStatus status = get_one(handle, name, i, type, &out[i]);
        if (status != kOfxStatOK) {
            return status;
        }
    }
    return kOfxStatOK;
}

OfxStatus propSetPointer(OfxPropertySetHandle h, const char* name, int index, void* value) {
    return set_one(h, name, index, value);
}

OfxStatus propSetString(OfxPropertySetHandle h, const char* name, int index, const char* value) {
    if (!value) {
        return kOfxStatErrValue;
    }
    return set_one(h, name, index, std::string(value));
}

OfxStatus propSetDouble(OfxPropertySetHandle h, const char* name, int index, double value) {
    return set_one(h, name, index, value);
}

OfxStatus propSetInt(OfxPropertySetHandle h, const char* name, int index, int value) {
    return set_one(h, name, index, value);
}

OfxStatus propSetPointerN(OfxPropertySetHandle h, const char* name, int count,
                          void* const* values) {
    return set_many(h, name, count, values);
}

OfxStatus propSetStringN(OfxPropertySetHandle h, const char* name, int count,
                         const char* const* values) {
    if (!h || !name || (count > 0 && !values)) {
        return kOfxStatErrBadHandle;
    }
    std::vector<PropertyValue> all;
    for (int i = 0; i < count; ++i) {
        if (!values[i]) {
            return kOfxStatErrValue;
        }
        all.emplace_back(std::string(values[i]));
    }
    return set_of(h)->set_n(name, count, all);
}

OfxStatus propSetDoubleN(OfxPropertySetHandle h, const char* name, int count,
                         const double* values) {
    return set_many(h, name, count, values);
}

OfxStatus propSetIntN(OfxPropertySetHandle h, const char* name, int count, const int* values) {
    return set_many(h, name, count, values);
}

OfxStatus propGetPointer(OfxPropertySetHandle h, const char* name, int index, void** value) {
    return get_one(h, name, index, PropertyType::pointer, value);
}

OfxStatus propGetString(OfxPropertySetHandle h, const char* name, int index, char** value) {
    if (!h || !name || !value) {
        return kOfxStatErrBadHandle;
    }
    return set_of(h)->get_string_pointer(name, index, value);
}

OfxStatus propGetDouble(OfxPropertySetHandle h, const char* name, int index, double* value) {
    return get_one(h, name, index, PropertyType::floating, value);
}

OfxStatus propGetInt(OfxPropertySetHandle h, const char* name, int index, int* value) {
    return get_one(h, name, index, PropertyType::integer, value);
}

OfxStatus propGetPointerN(OfxPropertySetHandle h, const char* name, int count, void** values) {
    return get_many(h, name, count, PropertyType::pointer, values);
}

OfxStatus propGetStringN(OfxPropertySetHandle h, const char* name, int count, char** values) {
    if (!h || !name || (count > 0 && !values)) {
        return kOfxStatErrBadHandle;
    }
    for (int i = 0; i < count; ++i) {
        const OfxStatus status = set_of(h)->get_string_pointer(name, i, &values[i]);
        if (status != kOfxStatOK) {
            return status;
        }
    }
    return kOfxStatOK;
}

OfxStatus propGetDoubleN(OfxPropertySetHandle h, const char* name, int count, double* values) {
    return get_many(h, name, count, PropertyType::floating, values);
}

OfxStatus propGetIntN(OfxPropertySetHandle h, const char* name, int count, int* values) {
    return get_many(h, name, count, PropertyType::integer, values);
}

OfxStatus propReset(OfxPropertySetHandle h, const char* name) {
    if (!h || !name) {
        return kOfxStatErrBadHandle;
    }
    return set_of(h)->reset(name);
}

OfxStatus propGetDimension(OfxPropertySetHandle h, const char* name, int* count) {
    if (!h || !name || !count) {
        return kOfxStatErrBadHandle;
    }
    return set_of(h)->dimension(name, *count);
}

const OfxPropertySuiteV1 suite = {propSetPointer,  propSetString,   propSetDouble,  propSetInt,
                                  propSetPointerN, propSetStringN,  propSetDoubleN, propSetIntN,
                                  propGetPointer,  propGetString,   propGetDouble,  propGetInt,
                                  propGetPointerN, propGetStringN,  propGetDoubleN, propGetIntN,
                                  propReset,       propGetDimension};

}  // namespace

const OfxPropertySuiteV1* property_suite() {
    return &suite;
}

}  // namespace ofxhost
