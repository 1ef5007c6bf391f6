/*
 * Brings up one filter instance for the context tests and supplies the user edits they make. SetUp
 * installs the change recorder, describes the plug-in with one mask and makes the instance with
 * another, in that order. The edit helpers go through the host, so each edit also reaches the
 * plug-in as a change action. lone_kernel_frame stands apart: it runs a single kernel on its own
 * textures for comparison.
 */
#include "tests/contexts/contexts_fixture.h"

#include <cuda_runtime.h>

#include <string_view>
#include <utility>
#include <variant>

#include "ofxsupport/ofx_names.h"

void ContextsFixture::SetUp() {
    ofxhost::HostOptions options = host.options();
    // The lambda writes into this fixture's changes, so no action may arrive after the fixture's
    // members are gone.
    options.observe_action = [this](const char* action, const void*,
                                    const ofxhost::PropertySet* in_args) {
        // in_args is tested before it is read, as an action may come without arguments. The type
        // check keeps changes of clips out of the record.
        if (std::string_view(action) == kOfxActionInstanceChanged && in_args &&
            in_args->get_string(kOfxPropType) == kOfxTypeParameter) {
            changes.push_back(
                {in_args->get_string(kOfxPropName), in_args->get_string(kOfxPropChangeReason)});
        }
    };
    // Installed before the plug-in is loaded, so the changes sent while the instance is made are
    // recorded too.
    host.set_options(std::move(options));

    plugin = &bundle.plugin();
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    bundle.set_features(described_features, second_features);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
    ASSERT_NO_FATAL_FAILURE(define_host_params());
    // Swapped only after describing and the extra parameters are done, which lets an instance have
    // sections that were never described.
    bundle.set_features(features, second_features);
    ASSERT_NO_FATAL_FAILURE(create_instance());
}

void ContextsFixture::set_double(const std::string& name, double value, double time) {
    // A failed assertion here returns from the helper only; a test that must stop as well has to
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), name, std::vector<double>{value}, time),
              kOfxStatOK)
        << name;
}

void ContextsFixture::set_bool(const std::string& name, bool value, double time) {
    // Checkbox values travel as integers, so true is sent as 1 and false as 0.
    ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), name, std::vector<int>{value ? 1 : 0}, time),
              kOfxStatOK)
        << name;
}

void ContextsFixture::set_string(const std::string& name, const std::string& value, double time) {
    ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), name, value, time), kOfxStatOK) << name;
}

void ContextsFixture::press(const std::string& name) {
    ASSERT_EQ(ofxhost::user_press(*plugin, effect(), name), kOfxStatOK) << name;
}

void ContextsFixture::leave_the_sections_alone() {
    // The bloom is switched off by an edit, because a render reads Enabled from its parameter. If
    // the edit fails, the function returns before it touches the State.
    ASSERT_NO_FATAL_FAILURE(set_bool("bloomCorrectionEnabled", false));
    talvoren::State& state = previous_state();
    state.input.available = false;
    state.input.camera.available = false;
    state.input.space_active = false;
    state.output.space_active = false;
}

std::vector<float> lone_kernel_frame(const ofxhost::RgbaFrame& source, const KernelRun& run) {
    cudaStream_t stream = nullptr;
    if (cudaStreamCreate(&stream) != cudaSuccess) {
        // ASSERT macros can't be used in a function that returns a value, so the failure is
        // recorded and an empty frame returned.
        ADD_FAILURE() << "no stream";
        return {};
    }
    talvoren::TextureDesc desc;
    desc.width = static_cast<std::uint64_t>(source.width);
    desc.height = static_cast<std::uint64_t>(source.height);
    const talvoren::Texture from = desc.make(stream, source.pixels.data());
    const talvoren::Texture to = desc.make(stream);
    run(stream, from, to);
    // Sized in floats but read back in bytes: a 2 by 2 RGBA frame has 16 floats, hence 64 bytes.
    std::vector<float> frame(source.pixels.size());
    const talvoren::Error error = to->get_contents(frame.data(), frame.size() * sizeof(float));
    // Not fatal, so after a failed read the caller still gets a frame of full size.
    EXPECT_FALSE(error) << error.message();
    return frame;
}
