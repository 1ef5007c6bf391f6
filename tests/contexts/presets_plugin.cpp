#include "tests/contexts/presets_plugin.h"

#include "contexts/film_breath_context.h"
#include "contexts/gate_weave_context.h"
#include "contexts/grain_context.h"
#include "contexts/halation_context.h"
#include "contexts/param_definitions.h"
#include "ofxsupport/plugin_factory.h"
#include "tests/contexts/indexed_list.h"

namespace talvoren::test {
namespace {

// A section whose context takes the test's preset list as its only extra argument.
template <class Context, class List, List (*preset_list)(), const char* plugin_id,
          std::uint32_t bits>
struct ListedSection {
    static constexpr const char* id = plugin_id;
    static constexpr std::uint32_t features = bits;

    static Expected<List> found_list() { return preset_list(); }
    static void describe(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor* page,
                         OFX::ContextEnum context) {
        Context(features, 0, nullptr, nullptr).describe(page, descriptor, context);
    }
    static std::unique_ptr<ofx::EffectContext> make(OFX::ImageEffect* effect) {
        return std::make_unique<Context>(features, 0, nullptr, effect, &found_list);
    }
};

using GrainSection = ListedSection<ofx::GrainContext, states::GrainProfileList, &grain_preset_list,
                                   grain_presets_plugin_id, 0x100>;
using FilmBreathSection =
    ListedSection<ofx::FilmBreathContext, states::FilmBreathProfileList, &film_breath_preset_list,
                  film_breath_presets_plugin_id, 0x4000>;
using GateWeaveSection =
    ListedSection<ofx::GateWeaveContext, states::GateWeaveProfileList, &gate_weave_preset_list,
                  gate_weave_presets_plugin_id, 0x8000>;

Expected<states::HalationProfileList> found_halation_list() {
    return halation_preset_list();
}

template <bool without_defringe>
struct HalationSection {
    static constexpr const char* id =
        without_defringe ? halation_presets_without_defringe_id : halation_presets_plugin_id;
    static constexpr std::uint32_t features = without_defringe ? 0x200 : 0x600;

    static void describe(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor* page,
                         OFX::ContextEnum context) {
        ofx::HalationContext(features, 0, nullptr, nullptr, without_defringe)
            .describe(page, descriptor, context);
        ofx::define_double_param(descriptor, "halationExposureThreshold", "Threshold", "", page,
                                 nullptr, 80.0, 0.0, 100.0, 1.0, true);
    }
    static std::unique_ptr<ofx::EffectContext> make(OFX::ImageEffect* effect) {
        return std::make_unique<ofx::HalationContext>(features, 0, nullptr, effect,
                                                      without_defringe, &found_halation_list);
    }
};

template <class Section>
class Factory : public OFX::PluginFactoryHelper<Factory<Section>> {
  public:
    Factory() : OFX::PluginFactoryHelper<Factory<Section>>(Section::id, 1, 0) {}

    void load() override {}
    void unload() override {}
    void describe(OFX::ImageEffectDescriptor&) override {}
    void describeInContext(OFX::ImageEffectDescriptor& descriptor,
                           OFX::ContextEnum context) override {
        Section::describe(descriptor, descriptor.definePageParam("main_page"), context);
    }
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        return new PresetsInstance(handle, &Section::make);
    }
};

states::Halation with_values(float first) {
    states::Halation h;
    h.exposure.threshold.value = first;
    h.exposure.low.value = first + 1.0f;
    h.exposure.high.value = first + 2.0f;
    h.local_diffusion.value = first + 3.0f;
    h.power.value = first + 4.0f;
    h.hue.value = first + 5.0f;
    h.smoothness.value = first + 6.0f;
    h.global_diffusion.value = first + 7.0f;
    h.opacity.value = first + 8.0f;
    h.blue_compensation.value = first + 9.0f;
    return h;
}

}  // namespace

states::Grain fine_grain() {
    states::Grain g;
    g.canvas_size = {3600.0f, 2400.0f};
    g.scale.value = 2.0f;
    g.amount.value = 10.0f;
    g.shadows.value = 11.0f;
    g.midtones.value = 12.0f;
    g.highlights.value = 13.0f;
    g.color.value = 14.0f;
    g.resolution_factor.value = 15.0f;
    g.cluster_size = 0.8f;
    g.rotation = 0.3f;
    g.is_colored = false;
    g.is_clustered = false;
    g.resolution_type = 1;
    g.type = 0;
    return g;
}

states::Grain coarse_grain() {
    states::Grain g;
    g.canvas_size = {6000.0f, 4000.0f};
    g.scale.value = 3.0f;
    g.amount.value = 60.0f;
    g.shadows.value = 61.0f;
    g.midtones.value = 62.0f;
    g.highlights.value = 63.0f;
    g.color.value = 64.0f;
    g.resolution_factor.value = 65.0f;
    g.cluster_size = 2.4f;
    g.rotation = 0.6f;
    g.is_colored = true;
    g.is_clustered = false;
    g.resolution_type = 0;
    g.type = 1;
    return g;
}

states::GrainProfileList grain_preset_list() {
    return indexed_list<states::GrainProfileList>("coarse", {{"", "nameless", states::Grain{}},
                                                             {"Fine", "fine", fine_grain()},
                                                             {"Coarse", "coarse", coarse_grain()}});
}

states::Halation soft_halation() {
    states::Halation h = with_values(10.0f);
    h.basic_size = 720.0f;
    h.mask_view.level = 0.5f;
    return h;
}

states::Halation strong_halation() {
    states::Halation h = with_values(30.0f);
    h.basic_size = 2160.0f;
    h.mask_view.mode = true;
    h.enabled = true;
    return h;
}

states::HalationProfileList halation_preset_list() {
    return indexed_list<states::HalationProfileList>("strong",
                                                     {{"Nameless", "", states::Halation{}},
                                                      {"Soft", "soft", soft_halation()},
                                                      {"Strong", "strong", strong_halation()}});
}

states::FilmBreath calm_breath() {
    states::FilmBreath b;
    b.period = 12;
    b.length = 48;
    b.exposure.impact.value = 21.0f;
    b.contrast.impact.value = 22.0f;
    b.color.impact.value = 23.0f;
    b.impact.value = 24.0f;
    return b;
}

states::FilmBreath restless_breath() {
    states::FilmBreath b;
    b.period = 240;
    b.length = 96;
    b.exposure.impact.value = 41.0f;
    b.contrast.impact.value = 42.0f;
    b.color.impact.value = 43.0f;
    b.impact.value = 44.0f;
    b.enabled = true;
    return b;
}

states::FilmBreathProfileList film_breath_preset_list() {
    return indexed_list<states::FilmBreathProfileList>(
        "restless", {{"", "nameless", states::FilmBreath{}},
                     {"Calm", "calm", calm_breath()},
                     {"Restless", "restless", restless_breath()}});
}

states::GateWeave steady_weave() {
    states::GateWeave w;
    w.auto_zoom = true;
    w.period = 4;
    w.length = 30;
    w.scale = 0.95f;
    w.translate_x = 0.1f;
    w.translate_y = 0.2f;
    w.angle = 0.3f;
    w.translate_curve_x.impact.value = 21.0f;
    w.translate_curve_y.impact.value = 22.0f;
    w.rotate.impact.value = 23.0f;
    w.impact.value = 24.0f;
    return w;
}

states::GateWeave shaky_weave() {
    states::GateWeave w;
    w.auto_zoom = false;
    w.period = 9;
    w.length = 60;
    w.scale = 0.8f;
    w.translate_x = -0.1f;
    w.translate_y = -0.2f;
    w.angle = -0.3f;
    w.translate_curve_x.impact.value = 41.0f;
    w.translate_curve_y.impact.value = 42.0f;
    w.rotate.impact.value = 43.0f;
    w.impact.value = 44.0f;
    w.enabled = true;
    return w;
}

states::GateWeaveProfileList gate_weave_preset_list() {
    return indexed_list<states::GateWeaveProfileList>("shaky",
                                                      {{"Nameless", "", states::GateWeave{}},
                                                       {"Steady", "steady", steady_weave()},
                                                       {"Shaky", "shaky", shaky_weave()}});
}

PresetsInstance::PresetsInstance(OfxImageEffectHandle handle, MakeContext make)
    : OFX::ImageEffect(handle), context(make(this)) {}

void PresetsInstance::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) {
    context->changed_param(State{}, args, name);
}

State PresetsInstance::render(State incoming, double time) {
    return context->update_state(std::move(incoming), time);
}

}  // namespace talvoren::test

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids) {
    static talvoren::test::Factory<talvoren::test::GrainSection> grain;
    static talvoren::test::Factory<talvoren::test::HalationSection<false>> halation;
    static talvoren::test::Factory<talvoren::test::HalationSection<true>> halation_without_defringe;
    ids.push_back(&grain);
    ids.push_back(&halation);
    ids.push_back(&halation_without_defringe);
    static talvoren::test::Factory<talvoren::test::FilmBreathSection> film_breath;
    ids.push_back(&film_breath);
    static talvoren::test::Factory<talvoren::test::GateWeaveSection> gate_weave;
    ids.push_back(&gate_weave);
}

}  // namespace OFX::Plugin
