// What a host does with the plug-in when it starts: loads the bundle, then describes the plug-in
// and its filter context. Exits 0 when every action succeeded.
#include <cstdio>

#include "ofxhost/host.h"
#include "ofxhost/plugin.h"

int main() {
    try {
        ofxhost::Host host;
        ofxhost::Plugin& plugin = host.open(BUNDLE_DIR).plugin("com.talvoren.bloom.v7");
        if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK ||
            plugin.describe_in_context(kOfxImageEffectContextFilter) != kOfxStatOK) {
            std::fprintf(stderr, "describe_probe: an action failed\n");
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "describe_probe: %s\n", error.what());
        return 1;
    }
    return 0;
}
