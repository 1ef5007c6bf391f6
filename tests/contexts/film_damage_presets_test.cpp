#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <cuda_runtime_api.h>

#include "assets/patch_repository.h"
#include "contexts/film_damage_context.h"
#include "kernels/damage/patch_cache.h"
#include "ofxhost/host.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/plugin_factory.h"
#include "platform/fnv1a64.h"
#include "states/state.h"
#include "tests/contexts/film_damage_ids.h"
#include "tests/contexts/indexed_list.h"
#include "tests/contexts/linked_plugin_fixture.h"
#include "tests/contexts/section_table.h"

// The film damage section's preset protocol, through a plug-in linked into the test that is the
// section alone, with a preset list of the test's own.

namespace talvoren::test {
namespace {

constexpr char damage_plugin_id[] = "test.film_damage.presets";
using namespace film_damage_ids;
constexpr std::uint32_t film_damage_feature = feature;
const std::string scratches_enabled = "filmDamageGroupScratches_enabled";

// Every per-type value of the record set from `first` on, the global ones too.
states::FilmDamage damage_with(float first, bool scratches) {
    // With first = 30 the period is 3, total amount 10, opacity 31 and chromaticity 32, and the
    // three types start at 33, 43 and 53. Each type uses four consecutive values and the step is
    // ten, so no two fields share a number and a row filled from the wrong field fails its test.
    states::FilmDamage d;
    d.period = static_cast<int>(first) / 10;
    d.length = 90;
    d.freeze = true;
    d.total_amount.value = first - 20.0f;
    d.opacity.value = first + 1.0f;
    d.chromaticity.value = first + 2.0f;
    float value = first + 3.0f;
    // The loop variable is a copy, so its changes reach the record only through set_damage_type
    // below.
    for (states::PatchState type : d.get_damage_types()) {
        type.amount.value = value;
        type.scale.value = value + 1.0f;
        type.size_balance.value = value + 2.0f;
        type.negative_balance.value = value + 3.0f;
        // Scratches alone follows the flag; the other types are enabled in both presets.
        type.enabled = type.id != "scratches" || scratches;
        d.set_damage_type(type);
        value += 10.0f;
    }
    return d;
}

// The one preset with a disabled type, which the greying of Scratches relies on.
states::FilmDamage light_damage() {
    return damage_with(30.0f, false);
}

// Enables Scratches too, so moving here from light must lift the greying. Its types start at 63,
// 73 and 83.
states::FilmDamage heavy_damage() {
    return damage_with(60.0f, true);
}

// The first argument is the id the selector takes as its default, so an instance opens on light,
// with its rows hidden.
Expected<states::FilmDamageProfileList> preset_list() {
    return indexed_list<states::FilmDamageProfileList>(
        "light", {{"Light", "light", light_damage()}, {"Heavy", "heavy", heavy_damage()}});
}

class SectionInstance : public OFX::ImageEffect {
  public:
    // The list is passed as a function, and only to the instance's context; the one used for
    // describing gets neither an effect nor the list.
    explicit SectionInstance(OfxImageEffectHandle handle)
        : OFX::ImageEffect(handle), context(film_damage_feature, 0, nullptr, this, &preset_list) {}

    // The section starts from a fresh State at each change, so what an edit does here can depend
    // only on the parameters and the context itself.
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override {
        context.changed_param(State{}, args, name);
    }
    State render(State incoming, double time) {
        return context.update_state(std::move(incoming), time);
    }

  private:
    ofx::FilmDamageContext context;
};

class Factory : public OFX::PluginFactoryHelper<Factory> {
  public:
    Factory() : OFX::PluginFactoryHelper<Factory>(damage_plugin_id, 1, 0) {}

    void load() override {}
    void unload() override {}
    void describe(OFX::ImageEffectDescriptor&) override {}
    void describeInContext(OFX::ImageEffectDescriptor& descriptor,
                           OFX::ContextEnum context) override {
        // A temporary context is enough, since describing only fills the descriptor and no
        // instance exists yet.
        ofx::FilmDamageContext(film_damage_feature, 0, nullptr, nullptr)
            .describe(descriptor.definePageParam("main_page"), descriptor, context);
    }
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        return new SectionInstance(handle);
    }
};

class FilmDamagePresetsTest : public LinkedPluginFixture<SectionInstance> {
  protected:
    // Must be the id the Factory registers, hence the shared constant.
    FilmDamagePresetsTest() { plugin_id = damage_plugin_id; }

    State render(State incoming = State{}) { return instance().render(std::move(incoming), 0.0); }

    // The five parameters of every damage type, then the hidden globals.
    static std::vector<std::string> selector_rows() {
        // Gives 3 globals and 3 x 5 type rows, 18 in all, with names such as
        // filmDamageGroupDust_amount. Total amount, jitter and Enabled are left out because they
        // stay visible under a preset.
        std::vector<std::string> rows{period, opacity, chromaticity};
        for (const char* type : {"Dust", "Hairs", "Scratches"}) {
            for (const char* suffix : type_suffixes) {
                rows.push_back(std::string(group) + type + suffix);
            }
        }
        return rows;
    }
};

TEST_F(FilmDamagePresetsTest, APresetHidesTheRowsWhileTotalAmountStillDrives) {
    const auto& p = param(selector).properties;
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceEnum),
              (std::vector<std::string>{"custom", "light", "heavy"}));
    EXPECT_EQ(p.get_string(kOfxParamPropDefault), "light");
    for (const std::string& row : selector_rows()) {
        EXPECT_TRUE(is_secret(row)) << row;
    }
    for (const char* row : {total_amount, jitter, enabled}) {
        EXPECT_FALSE(is_secret(row)) << row;
    }
    // The rebuild gives no row the preset's default.
    EXPECT_EQ(param("filmDamageGroupDust_amount").properties.get_int(kOfxParamPropDefault), 4);

    // Edited while light is still chosen: the total amount must win over the preset's 10.
    edit(total_amount, std::vector<double>{42.0});
    State incoming;
    incoming.film_damage.available = true;
    // Length, freeze and the values of each type stay as light has them; the lines below replace
    // what the parameters decide.
    states::FilmDamage expected = light_damage();
    expected.total_amount.value = 42.0f;
    // The hidden globals are read from their parameters, which hold their defaults.
    expected.opacity.value = 100.0f;
    expected.chromaticity.value = 100.0f;
    expected.period = 1;
    expected.enabled = false;
    expected.amount_jitter = true;
    expected.available = true;
    EXPECT_EQ(render(incoming).film_damage, expected);

    edit(selector, std::string("custom"));
    for (const std::string& row : selector_rows()) {
        EXPECT_FALSE(is_secret(row)) << row;
    }
}

TEST_F(FilmDamagePresetsTest, ChoosingAPresetSetsTheRowsAndGreysTheTypesItDisables) {
    // The instance opens on light, so it leaves that first; the later edit is then a real change
    // of choice.
    edit(selector, std::string("custom"));
    // Two keys each on a type row and on a global, to tell apart how a preset treats the two kinds
    // of row.
    param("filmDamageGroupDust_amount").value.set_key(0.0, std::vector<int>{1});
    param("filmDamageGroupDust_amount").value.set_key(5.0, std::vector<int>{2});
    param(opacity).value.set_key(0.0, std::vector<double>{1.0});
    param(opacity).value.set_key(5.0, std::vector<double>{2.0});
    EXPECT_EQ(param(scratches_enabled).properties.get_int(kOfxParamPropEnabled), 1);

    edit(selector, std::string("light"));
    const states::FilmDamage light = light_damage();
    EXPECT_EQ(param("filmDamageGroupDust_amount").value.key_count(), 0u);
    // Dust starts at 33, Hairs at 43 and Scratches at 53, so the Hairs scale is 43 + 1 and the
    // Scratches balances are 53 + 2 and 53 + 3.
    EXPECT_EQ(int_value("filmDamageGroupDust_amount"), 33);
    EXPECT_EQ(double_value("filmDamageGroupHairs_scale"), 44.0);
    EXPECT_EQ(double_value("filmDamageGroupScratches_size_balance"), 55.0);
    EXPECT_EQ(double_value("filmDamageGroupScratches_negative_balance"), 56.0);
    EXPECT_EQ(double_value(total_amount), light.total_amount.value);
    EXPECT_EQ(int_value(period), 3);
    EXPECT_EQ(double_value(chromaticity), light.chromaticity.value);
    // The globals keep their keys.
    EXPECT_EQ(param(opacity).value.key_count(), 2u);
    // Scratches is greyed out, its tick left as it was.
    EXPECT_EQ(param(scratches_enabled).properties.get_int(kOfxParamPropEnabled), 0);
    EXPECT_EQ(std::get<std::vector<int>>(param(scratches_enabled).value.at(0.0)).front(), 1);

    edit(selector, std::string("heavy"));
    EXPECT_EQ(param(scratches_enabled).properties.get_int(kOfxParamPropEnabled), 1);
}

TEST_F(FilmDamagePresetsTest, UnderCustomEveryParameterLandsInItsField) {
    const CustomRows table = section_fields::film_damage();
    ASSERT_NO_FATAL_FAILURE(edit_under_custom(*plugin, effect(), table));
    State incoming;
    incoming.film_damage.length = 90;
    incoming.film_damage.freeze = true;
    // Index 1 is Hairs. A type's opacity has no row among the five suffixes, so the value put in
    // here must come through the render untouched.
    std::vector<states::PatchState> types = incoming.film_damage.get_damage_types();
    types[1].opacity.value = 12.0f;
    incoming.film_damage.set_damage_type(types[1]);
    const State rendered = render(incoming);
    expect_fields(table.rows, rendered);
    // Set by no parameter: kept from the State.
    EXPECT_EQ(rendered.film_damage.length, 90);
    EXPECT_TRUE(rendered.film_damage.freeze);
    EXPECT_EQ(rendered.film_damage.get_damage_types()[1].opacity.value, 12.0f);
}

TEST_F(FilmDamagePresetsTest, EnabledOffEmptiesThePatchTextureCache) {
    const auto& dust = PatchRepository::instance().get(fnv1a64("dust"));
    ASSERT_TRUE(dust);
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    const auto cache = patch_cache_instance();
    // Loads one texture, so the count of 1 below shows that switching Enabled on keeps it and the
    // 0 after that comes from switching it off.
    ASSERT_TRUE(
        impl::patch_cache::get_texture(cache, stream, dust->get(dust->keys().front(), 0), 0));
    edit(enabled, std::vector<int>{1});
    EXPECT_EQ(impl::patch_cache::size(cache), 1u);
    edit(enabled, std::vector<int>{0});
    EXPECT_EQ(impl::patch_cache::size(cache), 0u);
}

}  // namespace
}  // namespace talvoren::test

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids) {
    // Static because the array keeps a pointer to the factory, which has to outlive this call.
    static talvoren::test::Factory film_damage;
    ids.push_back(&film_damage);
}

}  // namespace OFX::Plugin
