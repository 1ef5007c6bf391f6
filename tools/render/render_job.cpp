#include "tools/render/render_job.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ofx/common_options.h"
#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_names.h"
#include "tools/render/frame_rows.h"
#include "tools/render/param_text.h"

namespace talvoren::render {
namespace {

// The parameter behind --preset; --quality sets the plug-in's precision choice.
constexpr const char* preset_param = "bloomProfileSelector";
constexpr const char* custom_preset = "custom";

// The frame takes over the image's pixels, turned over in place, without a second frame-sized
// buffer.
ofxhost::RgbaFrame to_frame(RgbaImage&& image) {
    ofxhost::RgbaFrame frame;
    frame.width = image.width;
    frame.height = image.height;
    frame.pixels = std::move(image.pixels);
    turn_rows_over(frame.pixels, frame.width, frame.height);
    return frame;
}

RgbaImage to_image(ofxhost::RgbaFrame&& frame) {
    RgbaImage image{frame.width, frame.height, std::move(frame.pixels)};
    turn_rows_over(image.pixels, image.width, image.height);
    return image;
}

bool is_hidden(const ofxhost::Param& param) {
    return param.properties.contains(kOfxParamPropSecret) &&
           param.properties.get_int(kOfxParamPropSecret) != 0;
}

ofxhost::ImageMemory memory_of(RenderRequest::Memory memory) {
    switch (memory) {
        case RenderRequest::Memory::cuda_stream:
            return ofxhost::ImageMemory::cuda_stream;
        case RenderRequest::Memory::cuda:
            return ofxhost::ImageMemory::cuda;
        case RenderRequest::Memory::host:
            break;
    }
    return ofxhost::ImageMemory::host;
}

}  // namespace

ConfiguredInstance::ConfiguredInstance(PluginSession& session, const RenderRequest& request)
    : session_(session) {
    instance_ = session.create_instance();
    if (request.preset) {
        edit(preset_param, *request.preset, request.time);
    }
    if (request.quality) {
        edit(talvoren::ofx::precision_param, *request.quality, request.time);
    }
    for (const auto& [name, text] : request.settings) {
        // A slider the default preset hides is the user's wish to leave the preset: the
        // selector goes to "custom" first, where the sliders still hold the preset's values.
        // A preset the user named stays.
        if (!request.preset && name != preset_param && hidden(name) && !preset_is_custom()) {
            edit(preset_param, custom_preset, request.time);
        }
        edit(name, text, request.time);
    }
}

bool ConfiguredInstance::hidden(const std::string& name) const {
    const ofxhost::Param* param = instance_->effect().params().find(name);
    return param != nullptr && is_hidden(*param);
}

bool ConfiguredInstance::preset_is_custom() const {
    const ofxhost::Param* selector = instance_->effect().params().find(preset_param);
    if (selector == nullptr) {
        return true;
    }
    const ofxhost::ParamData value = selector->value.at(0.0);
    const std::string* id = std::get_if<std::string>(&value);
    return id != nullptr && *id == custom_preset;
}

void ConfiguredInstance::edit(const std::string& name, const std::string& text, double time) {
    const ofxhost::Param* param = instance_->effect().params().find(name);
    if (param == nullptr) {
        throw std::runtime_error("unknown parameter " + name + " (--list-params shows them)");
    }
    ofxhost::ParamData value = parse_param_value(*param, text);
    if (is_hidden(*param)) {
        throw std::runtime_error("parameter " + name +
                                 " is hidden by the chosen preset (use --preset custom to set "
                                 "the sliders)");
    }
    const OfxStatus status =
        ofxhost::user_edit(session_.plugin(), instance_->effect(), name, std::move(value), time);
    if (status != kOfxStatOK) {
        const std::string message = session_.last_plugin_error();
        throw std::runtime_error(
            "parameter " + name + ": " +
            (message.empty() ? "the plug-in refused the value \"" + text + "\"" : message));
    }
}

ofxhost::RgbaFrame ConfiguredInstance::render(const ofxhost::RgbaFrame& source,
                                              const RenderRequest& request,
                                              ofxhost::RgbaFrame recycled) {
    ofxhost::FrameOptions options;
    options.time = request.time;
    options.memory = memory_of(request.memory);
    ofxhost::FrameResult result =
        ofxhost::render_frame(*instance_, source, options, std::move(recycled));
    if (result.failed()) {
        // The plug-in's warnings of this frame say more than a bare memory error does.
        std::string reason = result.error_text();
        if (reason.empty()) {
            reason = "status " + std::to_string(result.status);
        }
        for (const ofxhost::Message& message : result.messages) {
            if (message.type == kOfxMessageWarning) {
                reason += " (warning: " + message.text + ")";
            }
        }
        throw std::runtime_error("the plug-in failed to render: " + reason);
    }
    return std::move(result.output);
}

void run_render_job(const RenderRequest& request,
                    const std::function<void()>& before_opencv_decode) {
    // Both files are checked before the plug-in is loaded, so a bad path fails at once.
    RgbaImage input = read_image(request.input, request.max_side, before_opencv_decode);
    // The plug-in returns at once for these two window sizes and leaves the output as it was;
    // the command would write an empty frame.
    for (const auto& [width, height] : {std::pair{200, 180}, std::pair{550, 500}}) {
        if (input.width == width && input.height == height) {
            throw std::runtime_error("input '" + request.input +
                                     "': the plug-in leaves frames of " + std::to_string(width) +
                                     " x " + std::to_string(height) + " unprocessed");
        }
    }
    check_output(request.output, request.depth);
    PluginSession session(request.bundle);
    ConfiguredInstance instance(session, request);
    ofxhost::RgbaFrame output = instance.render(to_frame(std::move(input)), request);
    write_image(request.output, to_image(std::move(output)), request.depth);
}

}  // namespace talvoren::render
