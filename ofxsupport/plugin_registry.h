#pragma once

#include <string>

#include "ofxsupport/ofx_core.h"
#include "ofxsupport/plugin_factory.h"

// The plug-in list the exported entry points serve: built once, on first use, from
// OFX::Plugin::getPluginIDs, with one OfxPlugin record per factory.

namespace OFX::Private {

int plugin_count();
// Null for an index outside the list.
OfxPlugin* plugin_at(int nth);
// Null when no factory has this unique id.
PluginFactory* find_factory(const std::string& uid);

}  // namespace OFX::Private
