#include <cstdlib>

#include "ofxhost/suites.h"

namespace ofxhost {
namespace {

OfxStatus memoryAlloc(void*, size_t bytes, void** data) {
    if (!data) {
        return kOfxStatErrBadHandle;
    }
    // A zero-byte request still gets its own block, so every success can be freed.
    *data = std::malloc(bytes == 0 ? 1 : bytes);
    return *data ? kOfxStatOK : kOfxStatErrMemory;
}

OfxStatus memoryFree(void* data) {
    std::free(data);
    return kOfxStatOK;
}

const OfxMemorySuiteV1 suite = {memoryAlloc, memoryFree};

}  // namespace

const OfxMemorySuiteV1* memory_suite() {
    return &suite;
}

}  // namespace ofxhost
