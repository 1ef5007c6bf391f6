/*
 * Registers three test plug-ins that share one factory template and one instance class and differ
 * only in a small variant type. Describing walks the section contexts the variant's mask creates
 * and then adds the common options. An instance makes contexts of its own and passes its State
 * through them in turn, both on parameter changes and at render. Each context gets the State the
 * previous one returned, so their order matters.
 */
#include "tests/contexts/contexts_plugin.h"

#include <memory>

#include "ofx/common_options.h"
#include "ofxsupport/plugin_factory.h"

namespace contexts_test {
namespace {

namespace ofx = talvoren::ofx;

// The plain variant. Each variant gives the factory its id, its mask, whether the contexts
// describe themselves, and a hook for parameters of its own.
struct Plain {
    static constexpr const char* id = plugin_id;
    static constexpr std::uint32_t features = 0x805;
    static constexpr bool describes_contexts = true;
    static void define_own(OFX::ImageEffectDescriptor&) {}
};

// Differs from the plain variant in its id and in the mask, which adds 0x2 to 0x805.
struct WithCamera {
    static constexpr const char* id = camera_plugin_id;
    static constexpr std::uint32_t features = 0x807;
    static constexpr bool describes_contexts = true;
    static void define_own(OFX::ImageEffectDescriptor&) {}
};

// Only a few bloom parameters, two of them of another type than the bloom's.
struct Mistyped {
    static constexpr const char* id = mistyped_plugin_id;
    static constexpr std::uint32_t features = 0x805;
    // Keeps the contexts from defining the parameters below with their usual types. The instance
    // still gets the full mask and so meets the mismatched ones.
    static constexpr bool describes_contexts = false;
    static void define_own(OFX::ImageEffectDescriptor& descriptor) {
        descriptor.defineIntParam("bloomFalloff");
        descriptor.defineDoubleParam("bloomCorrectionEnabled");
        descriptor.defineDoubleParam("bloomImpact");
    }
};

template <class Variant>
class Factory : public OFX::PluginFactoryHelper<Factory<Variant>> {
  public:
    Factory() : OFX::PluginFactoryHelper<Factory<Variant>>(Variant::id, 1, 0) {
        // These contexts serve describing only, so no instance is passed; ContextsInstance makes
        // its own set and passes itself.
        slots = ofx::make_contexts(Variant::features, default_enabled, nullptr, nullptr);
    }

    void load() override {}
    void unload() override {}
    void describe(OFX::ImageEffectDescriptor&) override {}
    void describeInContext(OFX::ImageEffectDescriptor& descriptor,
                           OFX::ContextEnum context) override {
        OFX::PageParamDescriptor* page = descriptor.definePageParam("main_page");
        Variant::define_own(descriptor);
        if (Variant::describes_contexts) {
            for (ofx::ContextSlot slot : ofx::describe_order) {
                // A slot stays empty when the mask doesn't ask for its section, so it is tested
                // before use.
                if (const auto& described = slots[ofx::slot_index(slot)]) {
                    described->describe(page, descriptor, context);
                }
            }
        }
        ofx::describe_common_options(descriptor, page, true);
    }
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        // The support library takes over the returned pointer and deletes the instance when the
        // host destroys it.
        return new ContextsInstance(handle, Variant::features);
    }

  private:
    ofx::ContextSlots slots;
};

}  // namespace

ContextsInstance::ContextsInstance(OfxImageEffectHandle handle, std::uint32_t features)
    : OFX::ImageEffect(handle) {
    slots = ofx::make_contexts(features, default_enabled, nullptr, this);
    // Fixes the order in which State passes through the sections: input first, then bloom. Other
    // slots are not used, even if the mask filled them.
    for (ofx::ContextSlot slot : {ofx::ContextSlot::input, ofx::ContextSlot::bloom}) {
        if (const auto& context = slots[ofx::slot_index(slot)]) {
            contexts.push_back(context);
        }
    }
}

void ContextsInstance::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) {
    changes.push_back({name, args.reason});
    // Only a press by the user runs the disable pass; a change reported for any other reason goes
    // straight to the loop below.
    if (name == ofx::disable_all_button && args.reason == OFX::eChangeUserEdit) {
        for (const auto& context : contexts) {
            current_state = context->disable(current_state, args, name);
        }
    }
    // Runs for the button too, after the disable pass, so every context sees every change,
    // whichever section it belongs to.
    for (const auto& context : contexts) {
        current_state = context->changed_param(current_state, args, name);
    }
}

talvoren::State ContextsInstance::render(double time) {
    // Works on a copy, so a render at one time leaves nothing behind in current_state for the
    // next.
    talvoren::State state = current_state;
    for (const auto& context : contexts) {
        state = context->update_state(state, time);
    }
    return state;
}

}  // namespace contexts_test

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids) {
    // The factories are static because the host side keeps the pointers after this function
    // returns; later calls hand out the same objects.
    static contexts_test::Factory<contexts_test::Plain> plain;
    static contexts_test::Factory<contexts_test::WithCamera> with_camera;
    static contexts_test::Factory<contexts_test::Mistyped> mistyped;
    ids.push_back(&plain);
    ids.push_back(&with_camera);
    ids.push_back(&mistyped);
}

}  // namespace OFX::Plugin
