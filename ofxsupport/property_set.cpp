#include "ofxsupport/property_set.h"

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"

namespace OFX {
namespace {

const OfxPropertySuiteV1& suite() {
    return *Private::host_suites().property;
}

void check(OfxStatus status, const char* call, const char* name, int index, Optional optional) {
    if (status == kOfxStatOK || (optional == Optional::yes && status == kOfxStatErrUnknown)) {
        return;
    }
    throw Exception::Suite(status, std::string(call) + " of " + name + "[" + std::to_string(index) +
                                       "] failed with status " + std::to_string(status));
}

}  // namespace

void PropertySet::propSetString(const char* name, const std::string& value, int index,
                                Optional optional) {
    check(suite().propSetString(handle_, name, index, value.c_str()), "propSetString", name, index,
          optional);
}

void PropertySet::propSetInt(const char* name, int value, int index, Optional optional) {
    check(suite().propSetInt(handle_, name, index, value), "propSetInt", name, index, optional);
}

void PropertySet::propSetDouble(const char* name, double value, int index, Optional optional) {
    check(suite().propSetDouble(handle_, name, index, value), "propSetDouble", name, index,
          optional);
}

void PropertySet::propSetPointer(const char* name, void* value, int index, Optional optional) {
    check(suite().propSetPointer(handle_, name, index, value), "propSetPointer", name, index,
          optional);
}

std::string PropertySet::propGetString(const char* name, int index) const {
    char* value = nullptr;
    check(suite().propGetString(handle_, name, index, &value), "propGetString", name, index,
          Optional::no);
    return value ? std::string(value) : std::string();
}

int PropertySet::propGetInt(const char* name, int index) const {
    int value = 0;
    check(suite().propGetInt(handle_, name, index, &value), "propGetInt", name, index,
          Optional::no);
    return value;
}

double PropertySet::propGetDouble(const char* name, int index) const {
    double value = 0.0;
    check(suite().propGetDouble(handle_, name, index, &value), "propGetDouble", name, index,
          Optional::no);
    return value;
}

void* PropertySet::propGetPointer(const char* name, int index) const {
    void* value = nullptr;
    check(suite().propGetPointer(handle_, name, index, &value), "propGetPointer", name, index,
          Optional::no);
    return value;
}

int PropertySet::propGetDimension(const char* name) const {
    int count = 0;
    check(suite().propGetDimension(handle_, name, &count), "propGetDimension", name, 0,
          Optional::no);
    return count;
}

}  // namespace OFX
