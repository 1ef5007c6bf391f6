// The plug-in with every section: its own factory and instance in the test bundle, described and
// created with every feature bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ofxhost/frame_render.h"
#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;

// Sets bits 0 to 21 and bits 30 and 31, and leaves bits 22 to 29 clear.
constexpr std::uint32_t every_feature = 0xC03FFFFF;

// Both masks are set in the constructor because gtest builds the fixture before it calls SetUp, so
// the set-up that follows already sees them.
class WholePluginTest : public SectionFixture {
  protected:
    WholePluginTest() {
        described_features = every_feature;
        features = every_feature;
    }
};

// The described parameters are filtered down to the names in `expected` and compared as a
// sequence. A new parameter inside a group therefore leaves this test alone, while a moved,
// missing or repeated name from the list fails it.
TEST_F(WholePluginTest, EveryContextDescribesInTheCoresOrderWithNoIdTwice) {
    // Each section's group, in describe order, then the plug-in's own parameters.
    const std::vector<std::string> expected{"inputGroup",
                                            "profilesGroup",
                                            "filmCompressionGroup",
                                            "expandGroup",
                                            "printCorrectionGroup",
                                            "grainGroup",
                                            "halationGroup",
                                            "bloomGroup",
                                            "filmDamageGroup",
                                            "filmBreath",
                                            "gateWeave",
                                            "overscanName",
                                            "vignetteGroup",
                                            "falseColorGroup",
                                            "outputGroup",
                                            "exportGroup",
                                            "blurGroup",
                                            "cc_Group",
                                            "propertiesGroup",
                                            "precisionComputation",
                                            "allDisableButton"};
    const std::set<std::string> of_interest(expected.begin(), expected.end());
    std::vector<std::string> order;
    // A multiset keeps the repeats that a set would silently merge, which is what the count below
    // relies on. It covers the whole description, not just the names of interest.
    std::multiset<std::string> ids;
    for (const auto& p : described_params().params()) {
        ids.insert(p->name);
        if (of_interest.contains(p->name)) {
            order.push_back(p->name);
        }
    }
    EXPECT_EQ(order, expected);
    // The loop visits a repeated id once per copy, so a name defined twice is reported twice.
    for (const std::string& id : ids) {
        EXPECT_EQ(ids.count(id), 1u) << id;
    }
}

// Each section's record: whether it is available and whether it is on.
struct Record {
    // Shown when a check fails, to tell which row of the loop it was.
    const char* name;
    // Plain function pointers are enough, since the lambdas in the table capture nothing and
    // convert to them.
    bool (*available)(const State&);
    bool (*enabled)(const State&);
};

// Both the availability test and the disable-all test walk this table, so a section added here is
// covered by the two at once, and one left out is covered by neither unless it is checked by hand.
const Record records[] = {
    {"defringe", [](const State& s) { return s.input.ca_reduction.available; },
     [](const State& s) { return s.input.ca_reduction.enabled; }},
    {"film", [](const State& s) { return s.film.available; },
     [](const State& s) { return s.film.enabled; }},
    {"compression", [](const State& s) { return s.film_compression.available; },
     [](const State& s) { return s.film_compression.enabled; }},
    {"expand", [](const State& s) { return s.expand.available; },
     [](const State& s) { return s.expand.enabled; }},
    {"print", [](const State& s) { return s.print_options.available; },
     [](const State& s) { return s.print_options.enabled; }},
    {"colour head", [](const State& s) { return s.print_options.color_head.available; },
     [](const State& s) { return s.print_options.color_head.enabled; }},
    {"false colours", [](const State& s) { return s.output.false_colors.available; },
     [](const State& s) { return s.output.false_colors.enabled; }},
    {"grain", [](const State& s) { return s.grain_options.available; },
     [](const State& s) { return s.grain_options.enabled; }},
    {"halation", [](const State& s) { return s.halation_options.available; },
     [](const State& s) { return s.halation_options.enabled; }},
    {"bloom", [](const State& s) { return s.bloom_options.available; },
     [](const State& s) { return s.bloom_options.enabled; }},
    {"vignette", [](const State& s) { return s.vignette_options.available; },
     [](const State& s) { return s.vignette_options.enabled; }},
    {"film breath", [](const State& s) { return s.film_breath.available; },
     [](const State& s) { return s.film_breath.enabled; }},
    {"gate weave", [](const State& s) { return s.gate_weave.available; },
     [](const State& s) { return s.gate_weave.enabled; }},
    {"damage", [](const State& s) { return s.film_damage.available; },
     [](const State& s) { return s.film_damage.enabled; }},
    {"overscan", [](const State& s) { return s.overscan.available; },
     [](const State& s) { return s.overscan.enabled; }},
    {"blur", [](const State& s) { return s.blur.available; },
     [](const State& s) { return s.blur.enabled; }},
    {"colour chart", [](const State& s) { return s.color_checker.available; },
     [](const State& s) { return s.color_checker.enabled; }},
};

// The four flags checked by hand have no row in `records`: the table needs an `enabled` reader
// beside `available`, and the disable-all test expects that reader to give false.
TEST_F(WholePluginTest, EverySectionIsAvailable) {
    const State state = render(0.0);
    EXPECT_TRUE(state.input.available);
    EXPECT_TRUE(state.input.camera.available);
    EXPECT_TRUE(state.output.available);
    EXPECT_TRUE(state.print_options.print_media.available);
    for (const Record& record : records) {
        EXPECT_TRUE(record.available(state)) << record.name;
    }
}

// Every section's parameters, each to a value of its own, land in their fields together: the
// sections' own tables, edited one section after another through the whole plug-in. The film
// gate comes last, on its own: in portrait it turns the vignette's centre a quarter.
TEST_F(WholePluginTest, EachSectionsParametersLandInTheirFieldsAtRender) {
    namespace fields = section_fields;
    // These tables need no preset selector, so their rows can be added as they are. The tables
    // typed CustomRows carry a selector that must stand on "custom" first.
    const std::span<const FieldRow> tables[] = {
        fields::defringe(),      fields::camera_input(),     fields::film_compression(),
        fields::film_expand(),   fields::film_print(),       fields::film_profile(),
        fields::output(),        fields::monitor_clipping(), fields::blur(),
        fields::color_checker(), fields::export_ticked(),    fields::vignette(),
    };
    // The bundle holds presets for the bloom alone, whose "custom" the user chooses. The other
    // selectors offer nothing: they stand on "custom" as a project saved where their presets
    // were found brings them back.
    const CustomRows bloom = fields::bloom();
    const CustomRows unlisted[] = {fields::grain(), fields::halation(), fields::film_breath(),
                                   fields::gate_weave(), fields::film_damage()};
    // A fatal assertion inside a helper returns from that helper alone. The wrapper makes a failed
    // edit end the test here, before rows that depend on "custom" are tried.
    ASSERT_NO_FATAL_FAILURE(edit(bloom.selector, std::string("custom")));
    std::vector<FieldRow> rows(bloom.rows.begin(), bloom.rows.end());
    for (const CustomRows& table : unlisted) {
        // Proves the premise for setting the value directly below: the selector has no choices to
        // pick from. If presets were ever found for one of these, the test stops here and the
        // selector belongs with the bloom's.
        ASSERT_TRUE(param(table.selector).properties.get_strings(kOfxParamPropChoiceEnum).empty())
            << table.selector;
        param(table.selector).value.set(std::string("custom"), 0.0);
        rows.insert(rows.end(), table.rows.begin(), table.rows.end());
    }
    for (const std::span<const FieldRow> table : tables) {
        rows.insert(rows.end(), table.begin(), table.end());
    }
    // One call takes the rows of all the gathered tables, so a parameter that also disturbs
    // another section's field can show up, which a call per table could miss.
    expect_fields_at_render(rows);
    // Kept out of `rows` so that the vignette's fields have been checked before the film gate can
    // turn its centre.
    expect_fields_at_render(fields::overscan());
}

// Three switches are turned on first, so the test can't pass merely because everything was off to
// begin with.
TEST_F(WholePluginTest, DisableAllToolsSwitchesEverySectionOff) {
    set_bool("inputEnabled", true);
    set_bool("grainEnabled", true);
    set_bool("clippingColorsEnabled", true);
    press("allDisableButton");
    const State state = render(0.0);
    // Checked apart because the clipping colours have no row in `records`.
    EXPECT_FALSE(state.output.clipping_colors.enabled);
    for (const Record& record : records) {
        EXPECT_FALSE(record.enabled(state)) << record.name;
    }
}

TEST_F(WholePluginTest, ARenderChangesTheFrame) {
    set_bool("grainEnabled", true);
    // A flat grey frame: whatever differs in the output was put there by the render, not by detail
    // in the source.
    ofxhost::RgbaFrame source(96, 64, 0.5f);
    const ofxhost::FrameResult result = ofxhost::render_frame(*created, source);
    ASSERT_FALSE(result.failed()) << result.error_text();
    // A frame of NaNs would pass this comparison too, since NaN equals nothing. The check for
    // finite samples that follows rules that out.
    EXPECT_NE(result.output.pixels, source.pixels);
    EXPECT_TRUE(
        std::ranges::all_of(result.output.pixels, [](float v) { return std::isfinite(v); }));
}

// Eight instances with values of their own render at once, many times, each frame the one the
// same instance renders alone. The grain and the damage draw new patterns for every render: each
// render here draws them from its own thread's seeds, started alike every time.
TEST_F(WholePluginTest, EightInstancesRenderAtOnceAsEachDoesAlone) {
    // With three rounds each, the eight threads make 24 renders in the concurrent part.
    constexpr int count = 8;
    constexpr int rounds = 3;
    std::vector<std::unique_ptr<ofxhost::Instance>> instances;
    // Settings are spread by index so that two instances don't share a look: grainAmount runs from
    // 20 at i = 0 to 76 at i = 7, blackPoint from -2 to 5, and clippingColorsEnabled is on for odd
    // i. A value that leaked from one instance into another would then change pixels.
    for (int i = 0; i < count; ++i) {
        ofxhost::CreatedInstance made = plugin->create_instance(kOfxImageEffectContextFilter);
        ASSERT_EQ(made.status, kOfxStatOK);
        ofxhost::Effect& effect = made.instance->effect();
        // The lambda must return void for ASSERT_EQ to compile inside it. A failed edit leaves the
        // lambda, not the test: the failure is recorded and the loop goes on.
        const auto set = [&](const std::string& name, ofxhost::ParamData value) {
            ASSERT_EQ(ofxhost::user_edit(*plugin, effect, name, std::move(value)), kOfxStatOK)
                << name;
        };
        set("inputEnabled", std::vector<int>{1});
        set("grainEnabled", std::vector<int>{1});
        set("grainAmount", std::vector<double>{20.0 + 8.0 * i});
        set("filmDamageEnabled", std::vector<int>{1});
        set("filmDamageAmountJitter", std::vector<int>{0});
        set("filmDamageGroupDust_enabled", std::vector<int>{1});
        set("filmDamageGroupDust_amount", std::vector<int>{4 + i});
        set("compressionLevel", std::vector<double>{10.0 + 5.0 * i});
        set("blackPoint", std::vector<double>{-2.0 + i});
        set("outputImpact", std::vector<double>{40.0 + 7.0 * i});
        set("clippingColorsEnabled", std::vector<int>{i % 2});
        // The vector takes over ownership. The `effect` reference and `set` are done with by now
        // and are made anew for the next instance.
        instances.push_back(std::move(made.instance));
    }
    ofxhost::RgbaFrame source(64, 48, 0.0f);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        // Every fourth sample is alpha and stays 1. The others climb from 0 to 96 / 24 = 4, so
        // values above 1 are covered too. The pattern repeats after 4 * 97 = 388 samples, which is
        // not a multiple of the 256 in a row, so neighbouring rows differ.
        source.pixels[i] = (i % 4 == 3) ? 1.0f : static_cast<float>(i % 97) / 24.0f;
    }
    // Seeding right before each render makes the result independent of how many renders the thread
    // did earlier. Unseeding afterwards matters on the main thread, which later renders once
    // without seeds.
    const auto render_seeded = [&](ofxhost::Instance& instance) {
        bundle.seed_thread(7, 11, 13);
        ofxhost::FrameResult result = ofxhost::render_frame(instance, source);
        bundle.unseed_thread();
        return result;
    };
    // The reference frames are made before any thread starts, so no other render of this test can
    // have touched them.
    std::vector<ofxhost::FramePixels> alone;
    for (const auto& instance : instances) {
        const ofxhost::FrameResult result = render_seeded(*instance);
        ASSERT_FALSE(result.failed()) << result.error_text();
        alone.push_back(result.output.pixels);
    }
    // Shows that the settings reach the pixels. If the frames were alike, a mix-up between
    // instances would go unnoticed below.
    EXPECT_NE(alone[0], alone[1]);
    // The seeds repeat the frame; the process-wide ones draw another.
    EXPECT_EQ(render_seeded(*instances[0]).output.pixels, alone[0]);
    // Shows that the seeds do matter: if this frame were equal as well, the fixed seeds would
    // prove nothing about the random patterns.
    EXPECT_NE(ofxhost::render_frame(*instances[0], source).output.pixels, alone[0]);

    // One counter per thread, so no lock is needed. The elements are int because the packed bits
    // of a vector of bool could not be written from several threads at once.
    std::vector<int> mismatches(count, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        // `i` is captured by value because the loop changes it while the thread runs. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            for (int round = 0; round < rounds; ++round) {
                const ofxhost::FrameResult result = render_seeded(*instances[i]);
                if (result.failed() || result.output.pixels != alone[i]) {
                    ++mismatches[i];
                }
            }
        });
    }
    // The counters may be read and the instances destroyed only once every thread has ended.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(count, 0));
    // Destroys the instances one after another, first to last, on the main thread.
    for (auto& instance : instances) {
        instance.reset();
    }
}

}  // namespace
