/*
 * Registers the plug-in with the OFX support code by building one Factory from the identity
 * constants and feature masks and appending it to the caller's array. An exception on the way ends
 * in a log line instead of reaching the caller, which then sees an array without this factory.
 */
#include <new>
#include <stdexcept>
#include <system_error>

#include "ofx/factory.h"
#include "ofx/plugin_identity.h"
#include "ofxsupport/plugin_factory.h"
#include "platform/bundle_paths.h"
#include "platform/log.h"

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids) {
    using talvoren::log_message;
    using talvoren::LogLevel;
    namespace plugin = talvoren::ofx;
    // The handlers below run from derived to base class: system_error is itself a runtime_error,
    // so it has to be tested first, and std::exception would hide bad_alloc and runtime_error if
    // it came before them.
    try {
        // Never deleted: the host may call into it until the library is unloaded.
        auto* factory = new plugin::TalvorenBloomCuda_x86_64::v7::Factory(
            plugin::plugin_identifier, plugin::plugin_name, plugin::plugin_description,
            plugin::plugin_features, plugin::plugin_second_features);
        log_message(LogLevel::info, " **** OFX::Plugin::getPluginIDs = %s",
                    factory->getID().c_str());
        log_message(LogLevel::info, " **** OFX::Plugin lib path = %s",
                    talvoren::default_library_path().c_str());
        // Appended last, so a throw from the construction or the logging leaves the array as it
        // was.
        ids.push_back(factory);
    } catch (const std::system_error& error) {
        log_message(LogLevel::error, " **** OFX::Plugin::getPluginIDs system error: %s",
                    error.what());
    } catch (const std::bad_alloc& error) {
        log_message(LogLevel::error, " **** OFX::Plugin::getPluginIDs alloc error: %s",
                    error.what());
    } catch (const std::runtime_error& error) {
        log_message(LogLevel::error, " **** OFX::Plugin::getPluginIDs runtime error: %s",
                    error.what());
    } catch (const std::exception& error) {
        log_message(LogLevel::error, " **** OFX::Plugin::getPluginIDs exception: %s", error.what());
    } catch (...) {
        log_message(LogLevel::error, " **** OFX::Plugin::getPluginIDs unknown error");
    }
}

}  // namespace OFX::Plugin
