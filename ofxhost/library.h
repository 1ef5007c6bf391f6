#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ofxhost/plugin.h"
#include "ofxsupport/ofx_core.h"

namespace ofxhost {

class Host;

// A binary's entry points; set_host may be null (OfxSetHost is optional).
struct EntryPoints {
    OfxGetNumberOfPluginsFunction count_plugins = nullptr;
    OfxGetPluginFunction get_plugin = nullptr;
    OfxSetHostFunction set_host = nullptr;
};

// One opened plug-in binary and the image-effect plug-ins it lists. Records of other APIs are
// left out, as a host of image effects does. The binary is never unmapped before the process
// ends, so what its plug-ins keep for the process stays valid.
class Library {
  public:
    // Throws HostError when the binary cannot be loaded, lacks OfxGetNumberOfPlugins or
    // OfxGetPlugin, refuses the host in OfxSetHost, or lists a malformed record.
    Library(Host& host, const std::filesystem::path& binary, const std::filesystem::path& bundle);
    // Plug-ins linked into the running program: nothing is loaded or unloaded; name stands
    // for the binary in error texts.
    Library(Host& host, const EntryPoints& entry_points, const std::string& name,
            const std::filesystem::path& bundle);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::filesystem::path& binary_path() const { return binary_; }
    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }
    // Throws HostError when no listed plug-in has this identifier.
    Plugin& plugin(const std::string& identifier);

  private:
    void list_plugins(Host& host, const EntryPoints& entry_points,
                      const std::filesystem::path& bundle);

    std::filesystem::path binary_;
    void* handle_ = nullptr;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace ofxhost
