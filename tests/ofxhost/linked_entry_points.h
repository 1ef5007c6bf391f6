#pragma once

#include "ofxhost/library.h"
#include "ofxsupport/ofx_core.h"

// The entry points of the plug-in linked into the test program; only a program that links one
// may call linked_entry_points.
extern "C" int OfxGetNumberOfPlugins(void);
extern "C" OfxPlugin* OfxGetPlugin(int nth);

inline ofxhost::EntryPoints linked_entry_points() {
    ofxhost::EntryPoints entry_points;
    entry_points.count_plugins = &OfxGetNumberOfPlugins;
    entry_points.get_plugin = &OfxGetPlugin;
    return entry_points;
}
