/*
 * Builds three variants of one small OpenFX plug-in and registers them, so that a test can pick
 * one by its id. Each variant struct gives the shared factory an id, a source for the preset list
 * and a describe function. The factory defines the parameters in describeInContext and later
 * passes the source to the new instance. That instance looks its parameters up by the ids used
 * there, so describing comes before creating.
 */
#include "tests/contexts/rows_test_plugin.h"

#include "contexts/param_definitions.h"
#include "ofxsupport/plugin_factory.h"
#include "platform/error.h"
#include "tests/contexts/indexed_list.h"

namespace talvoren::test {
namespace {

namespace ofx = talvoren::ofx;
using talvoren::Expected;

constexpr talvoren::ofx::PresetLogTexts log_texts{"Texture: No profile repo found: %s",
                                                  "Texture: No profile found with id: %s"};

Expected<TextureList> found_list() {
    return preset_list();
}

// Fails with an error instead of returning an empty list, so the selector meets a failed lookup.
Expected<TextureList> missing_list() {
    return talvoren::Error(talvoren::make_error_code(602),
                           "Could not find profile repository: film");
}

void describe_rows(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor* page) {
    OFX::GroupParamDescriptor* group =
        ofx::define_group_param(descriptor, group_id, "Texture", "Texture", "Texture", "Texture");
    ofx::define_string_choice_param(descriptor, selector_id, "Profile", "Choose Texture Profile",
                                    page, group);
    // A default record supplies the settings: the softness row, for one, reads 1.5, 0.5 and 4 from
    // it.
    ofx::define_sliders(descriptor, sliders, Texture{}, page, group);
    for (const ofx::ChoiceRow<Texture>& row : choices) {
        ofx::define_choice(descriptor, row, Texture{}, page, group);
    }
}

void describe_partial(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor* page) {
    OFX::GroupParamDescriptor* group =
        ofx::define_group_param(descriptor, group_id, "Texture", "Texture", "Texture", "Texture");
    // Takes the strength row alone, which leaves the softness id free for the integer below.
    ofx::define_sliders(descriptor, std::span(sliders).first(1), Texture{}, page, group);
    ofx::define_int_param(descriptor, softness_id, "Softness", "", page, group, 1, 0, 4, true);
    // The film type is the first row; the mode row is left out, so fetching it finds no parameter.
    ofx::define_choice(descriptor, choices[0], Texture{}, page, group);
}

struct WithPresets {
    static constexpr const char* id = presets_plugin_id;
    static constexpr Selector::ListSource source = &found_list;
    static constexpr auto describe = &describe_rows;
};

struct WithoutRepository {
    static constexpr const char* id = no_repository_plugin_id;
    static constexpr Selector::ListSource source = &missing_list;
    static constexpr auto describe = &describe_rows;
};

struct Partial {
    static constexpr const char* id = partial_plugin_id;
    static constexpr Selector::ListSource source = &found_list;
    static constexpr auto describe = &describe_partial;
};

// Reads id, source and describe from Variant at compile time, so a new variant needs all three
// under these names.
template <class Variant>
class Factory : public OFX::PluginFactoryHelper<Factory<Variant>> {
  public:
    Factory() : OFX::PluginFactoryHelper<Factory<Variant>>(Variant::id, 1, 0) {}

    void load() override {}
    void unload() override {}
    void describe(OFX::ImageEffectDescriptor&) override {}
    void describeInContext(OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) override {
        // The page must exist before the describe function runs, as the parameters are placed on
        // it.
        Variant::describe(descriptor, descriptor.definePageParam("main_page"));
    }
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        return new TextureInstance(handle, Variant::source);
    }
};

TextureList::item_type item(const char* name, const char* id, Texture texture) {
    return {name, id, texture};
}

}  // namespace

// Sets the value of strength and leaves its limits at 0 and 100.
Texture fine_preset() {
    Texture fine;
    fine.strength.value = 10.0f;
    fine.softness = 1.0f;
    fine.grit = 1.0f;
    fine.film_type = 1;
    fine.mode = 0;
    return fine;
}

Texture coarse_preset() {
    Texture coarse;
    coarse.strength.value = 70.0f;
    coarse.softness = 3.5f;
    coarse.grit = 9.0f;
    coarse.film_type = 0;
    coarse.mode = 1;
    return coarse;
}

// The default is named by id and stands last, so it can't be mistaken for the first entry.
TextureList preset_list() {
    return indexed_list<TextureList>(
        "coarse", {item("Nameless", "", Texture{}), item("Fine", "fine", fine_preset()),
                   item("Coarse", "coarse", coarse_preset())});
}

TextureInstance::TextureInstance(OfxImageEffectHandle handle, Selector::ListSource source)
    : OFX::ImageEffect(handle), presets(log_texts, source) {
    // Fetching binds the parameters that the next two calls work on, so it comes first.
    presets.fetch(*this, selector_id, sliders, choices);
    presets.rebuild();
    presets.update_sliders_visibility();
    rows.fetch(*this, sliders);
    rows.fetch(*this, choices);
}

// Acts on user edits alone; a change made by the plug-in itself does nothing here, so values set
// while selecting can't start another selection.
void TextureInstance::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) {
    if (args.reason == OFX::eChangeUserEdit) {
        presets.update_sliders_visibility();
        if (name == selector_id) {
            presets.select();
        }
    }
}

Texture TextureInstance::render(Texture incoming, double time) const {
    // Writes into this function's own copy; the caller's record stays as it was.
    presets.apply(incoming, time);
    return incoming;
}

}  // namespace talvoren::test

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids) {
    // Static, because the array keeps plain pointers to the factories after this function returns.
    static talvoren::test::Factory<talvoren::test::WithPresets> with_presets;
    static talvoren::test::Factory<talvoren::test::WithoutRepository> without_repository;
    static talvoren::test::Factory<talvoren::test::Partial> partial;
    ids.push_back(&with_presets);
    ids.push_back(&without_repository);
    ids.push_back(&partial);
}

}  // namespace OFX::Plugin
