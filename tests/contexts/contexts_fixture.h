#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ofxhost/frame_render.h"
#include "ofxhost/param_edits.h"
#include "src/platforms/cuda/texture_holder.h"
#include "states/state.h"
#include "tests/contexts/filter_plugin_fixture.h"
#include "tests/ofx/test_plugin/test_bundle.h"

// A parameter change as the host told the instance of it: the name and kOfxChangeUserEdited or
// kOfxChangePluginEdited.
struct Change {
    std::string name;
    std::string reason;

    bool operator==(const Change&) const = default;
};

// The frame `run` makes of `source` alone, on a stream of its own, from a texture of the source
// into the result texture it is handed.
using KernelRun = std::function<void(const void* stream, const talvoren::Texture& source,
                                     const talvoren::Texture& result)>;
std::vector<float> lone_kernel_frame(const ofxhost::RgbaFrame& source, const KernelRun& run);

// One filter instance of the test bundle in our host, with the feature masks a derived fixture
// picks, and the user's side of it.
class ContextsFixture : public FilterPluginFixture {
  protected:
    void SetUp() override;
    // Destroys the instance while the record of changes still exists.
    void TearDown() override { created.reset(); }
    // Runs between describe-in-context and create-instance: a derived fixture defines the
    // parameters the instance gets beyond the described ones here.
    virtual void define_host_params() {}

    // The instance's States between actions; a test may change them.
    talvoren::State& current_state() { return bundle.current_state(*created); }
    talvoren::State& previous_state() { return bundle.previous_state(*created); }
    // The State a render at `time` uses.
    talvoren::State render(double time) { return bundle.render_state(*created, time); }

    // User edits at `time`; each asserts that the host and the plug-in took it.
    void set_double(const std::string& name, double value, double time = 0.0);
    void set_bool(const std::string& name, bool value, double time = 0.0);
    void set_string(const std::string& name, const std::string& value, double time = 0.0);
    void press(const std::string& name);

    // Leaves the chain to the sections a test enables: the bloom off, no input stage and no
    // colour-space conversion.
    void leave_the_sections_alone();

    // Set by a derived fixture's constructor: the masks the plug-in is described with and the
    // ones its instance is made with.
    std::uint32_t described_features = 0x805;
    std::uint32_t features = 0x805;
    // The second mask (the sections whose Enabled defaults to on), for describe and instance.
    std::uint32_t second_features = talvoren::ofx::plugin_second_features;

    TestBundle bundle{host};
    // Every parameter change the host told the instance of, in order.
    std::vector<Change> changes;
};
