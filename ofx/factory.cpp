/*
 * Answers the host's factory actions and holds what they share. The constructor makes one user and
 * one set of contexts without an effect; those contexts serve describeInContext, while
 * createInstance passes the user and the masks to a Plugin, which builds contexts of its own. What
 * describeInContext defines must match what an instance later fetches, so both work from the same
 * masks.
 */
#include "ofx/factory.h"

#include <utility>

#include "assets/plugin_options.h"
#include "ofx/common_options.h"
#include "ofx/factory_mutex.h"
#include "ofx/host_check.h"
#include "ofx/plugin.h"
#include "ofx/plugin_identity.h"
#include "ofx/position_overlay.h"
#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_description.h"
#include "ofxsupport/ofx_names.h"
#include "platform/log.h"
#include "states/state.h"

namespace talvoren::ofx {

// Defined outside the versioned namespace, to match the extern declaration in the header.
std::mutex factory_mutex;

namespace TalvorenBloomCuda_x86_64::v7 {
namespace {

// Preferences writable, film, print and camera storages read-only.
constexpr std::uint32_t user_flags =
    platform::UserHolder::film_storages_read_only | platform::UserHolder::camera_storage_read_only;

constexpr char main_page[] = "main_page";

// Source and output get the same limits: RGBA pixels, no access to other frames and whole images
// instead of tiles.
void describe_clip(OFX::ClipDescriptor& clip) {
    clip.addSupportedComponent(OFX::ePixelComponentRGBA);
    clip.setTemporalClipAccess(false);
    clip.setSupportsTiles(false);
    clip.setIsMask(false);
}

}  // namespace

Factory::Factory(const std::string& identifier, const std::string& name,
                 const std::string& description, std::uint32_t features,
                 std::uint32_t second_features)
    : OFX::PluginFactoryHelper<Factory>(identifier, version_major, version_minor),
      identifier_(identifier),
      name_(name),
      description_(description),
      features_(features),
      second_features_(second_features) {
    // The lock starts after the member initialisers, which only copy arguments. The user has to be
    // made before the contexts, because they receive it.
    std::lock_guard lock(factory_mutex);
    log_message(LogLevel::info, "Factory: %s, id: %s", name_.c_str(), identifier_.c_str());
    user_ = std::make_shared<platform::User>(identifier_, user_flags);
    contexts_ = make_contexts(features_, second_features_, user_, nullptr);
    log_message(LogLevel::info, "Factory: created");
}

void Factory::set_features(std::uint32_t features, std::uint32_t second_features) {
    std::lock_guard lock(factory_mutex);
    // Built into a local first: if a context's constructor throws, the old masks and contexts stay
    // and still match each other. Instances already made keep their own copies of the masks.
    ContextSlots contexts = make_contexts(features, second_features, user_, nullptr);
    features_ = features;
    second_features_ = second_features;
    contexts_ = std::move(contexts);
}

void Factory::load() {
    std::lock_guard lock(factory_mutex);
    log_message(LogLevel::info, "Factory::load loading ...");
    log_message(LogLevel::info, "Factory::load getImageEffectHostDescription...");
    const std::string& host_name = OFX::getImageEffectHostDescription()->hostName;
    const std::string host = normalised_host_name(host_name);
    log_message(LogLevel::info, "Factory::load host: %s", host.c_str());

    plugin_options::set_host_mode(0);
    // The exception leaves with the mutex held by lock_guard, which releases it on the way out, so
    // later actions are not blocked.
    if (!is_supported_host(host_name)) {
        throw OFX::Exception::HostInadequate("Invalid host");
    }
    // Past the check the normalised name equals "davinciresolve", so the input flag is turned off
    // on each load that gets this far.
    if (host.find("davinciresolve") != std::string::npos) {
        plugin_options::set_input_flag(false);
    }
    plugin_options::set_post_overlay_mode(1000);
    log_message(LogLevel::info, "Factory::load set overlay type: %i",
                plugin_options::post_overlay_mode());
    plugin_options::set_false_colors_overlay_mode(1000);
    plugin_options::set_input_space_flag(false);
    log_message(LogLevel::info, "Factory::load loaded");
}

void Factory::unload() {
    std::lock_guard lock(factory_mutex);
    // Only logs: the user and the contexts stay with the factory, ready for a later load.
    log_message(LogLevel::info, "Factory::unload %s", identifier_.c_str());
}

void Factory::describe(OFX::ImageEffectDescriptor& descriptor) {
    std::lock_guard lock(factory_mutex);
    log_message(LogLevel::info,
                "Factory::describe: version: %d / db version: %d, version label: %s", version_major,
                version_build, identifier_.c_str());
    // The identifier doubles as the version label.
    descriptor.setVersion(version_major, version_minor, version_micro, version_build, identifier_);
    const std::string title = versioned_title(name_);
    log_message(LogLevel::info, "Factory::describe: plugin name: %s, title: %s", name_.c_str(),
                title.c_str());
    descriptor.setLabels(title, title, title);
    descriptor.setPluginGrouping(plugin_grouping);
    descriptor.setPluginDescription(description_);
    descriptor.addSupportedContext(OFX::eContextFilter);
    descriptor.addSupportedContext(OFX::eContextGeneral);
    descriptor.addSupportedBitDepth(OFX::eBitDepthFloat);
    // The descriptor is handed over as a raw pointer; nothing here keeps or deletes it.
    descriptor.setOverlayInteractDescriptor(
        new PositionOverlayDescriptor<VignetteCenterInteractParam>);
    descriptor.setSingleInstance(false);
    descriptor.setHostFrameThreading(true);
    descriptor.setTemporalClipAccess(false);
    descriptor.setRenderTwiceAlways(false);
    descriptor.setSupportsMultipleClipPARs(false);
    descriptor.setSupportsMultiResolution(false);
    descriptor.setSupportsTiles(false);
    // Instance safe means the host may render several instances at once but gives a single
    // instance one render at a time. Parameter changes can still arrive meanwhile, which is why
    // the instance has its own mutex.
    descriptor.setRenderThreadSafety(OFX::eRenderInstanceSafe);
    // With these two set, the host may pass device pointers as image data and its own CUDA stream
    // for the work.
    descriptor.setSupportsCudaRender(true);
    descriptor.setSupportsCudaStream(true);
    // False says that a pixel's result may depend on its position or neighbours, so the host must
    // not bake the effect into a LUT.
    descriptor.setNoSpatialAwareness(false);
    log_message(LogLevel::info, "Factory::describe: done");
}

void Factory::describeInContext(OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum context) {
    std::lock_guard lock(factory_mutex);
    log_message(LogLevel::info, "Factory::describeInContext...");
    // Interaction's constructor fetches both clips by these same names, so they have to be defined
    // here.
    describe_clip(*descriptor.defineClip(kOfxImageEffectSimpleSourceClipName));
    describe_clip(*descriptor.defineClip(kOfxImageEffectOutputClipName));
    OFX::PageParamDescriptor* page = descriptor.definePageParam(main_page);
    // describe_order sets the order of the sections on the page. A slot left out by the masks is
    // null and defines no parameters.
    for (ContextSlot slot : describe_order) {
        if (const auto& described = contexts_[slot_index(slot)]) {
            described->describe(page, descriptor, context);
        }
    }
    // The input section decides the quality default: it holds the precision flag.
    const bool has_input = has_feature(features_, feature_table[slot_index(ContextSlot::input)]);
    // With the input feature on and a default State of half precision, the choice starts at
    // "half"; with the feature off it starts at "normal" whatever the State says. The row is found
    // by slot index, so the input row must stand at that index in the table.
    describe_common_options(descriptor, page, has_input && default_state().input.precision_half);
    log_message(LogLevel::info, "Factory::describeInContext... done");
}

OFX::ImageEffect* Factory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) {
    std::lock_guard lock(factory_mutex);
    // The caller gets the new instance as a raw pointer and owns it. The Plugin is built while
    // factory_mutex is held, so its constructor must not take that mutex.
    return new Plugin(handle, user_, features_, second_features_);
}

}  // namespace TalvorenBloomCuda_x86_64::v7
}  // namespace talvoren::ofx
