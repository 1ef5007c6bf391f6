// The binary's two OpenFX entry points. They are the only functions of the layer with default
// visibility; the bundle's version script keeps everything else local.

#include "ofxsupport/ofx_core.h"
#include "ofxsupport/plugin_registry.h"

extern "C" {

// The first call builds the plug-in list; a list that cannot be built (out of memory) is empty,
// since no exception may reach the host.
__attribute__((visibility("default"))) int OfxGetNumberOfPlugins(void) {
    try {
        return OFX::Private::plugin_count();
    } catch (...) {
        return 0;
    }
}

__attribute__((visibility("default"))) OfxPlugin* OfxGetPlugin(int nth) {
    try {
        return OFX::Private::plugin_at(nth);
    } catch (...) {
        return nullptr;
    }
}

}  // extern "C"
