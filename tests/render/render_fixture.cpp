#include "tests/render/render_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ofxsupport/ofx_names.h"

namespace talvoren::test {

ofxhost::RgbaFrame night_frame(int width, int height, int seed) {
    ofxhost::RgbaFrame frame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float* pixel = &frame.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            const float ramp = 0.02f + 0.1f * static_cast<float>(x + y) / (width + height);
            pixel[0] = ramp;
            pixel[1] = ramp * 0.8f;
            pixel[2] = ramp * 0.6f;
            pixel[3] = 1.0f;
        }
    }
    // Three lights of a few pixels each, brighter than white.
    const int lights[3][2] = {
        {width / 4, height / 3}, {width / 2, height / 2}, {3 * width / 4, 2 * height / 3}};
    for (int light = 0; light < 3; ++light) {
        const int cx = (lights[light][0] + seed * 3) % width;
        const int cy = (lights[light][1] + seed * 2) % height;
        for (int y = cy - 1; y <= cy + 1; ++y) {
            for (int x = cx - 1; x <= cx + 1; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) {
                    continue;
                }
                float* pixel = &frame.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                pixel[0] = 6.0f + light;
                pixel[1] = 4.0f + light;
                pixel[2] = 2.0f;
            }
        }
    }
    return frame;
}

RenderSession::RenderSession(const std::string& bundle) : host_(std::make_unique<ofxhost::Host>()) {
    plugin_ = &host_->open(bundle).plugin(plugin_id);
    prepare();
}

RenderSession::RenderSession(const ofxhost::EntryPoints& linked, const std::string& bundle)
    : host_(std::make_unique<ofxhost::Host>()) {
    plugin_ = &host_->open_linked(linked, bundle).plugin(plugin_id);
    prepare();
}

void RenderSession::prepare() {
    EXPECT_EQ(plugin_->load(), kOfxStatOK);
    EXPECT_EQ(plugin_->describe(), kOfxStatOK);
    EXPECT_EQ(plugin_->describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
}

std::unique_ptr<ofxhost::Instance> RenderSession::create_instance() {
    ofxhost::CreatedInstance created = plugin_->create_instance(kOfxImageEffectContextFilter);
    EXPECT_EQ(created.status, kOfxStatOK);
    return std::move(created.instance);
}

float max_difference(const ofxhost::RgbaFrame& a, const ofxhost::RgbaFrame& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        return std::numeric_limits<float>::infinity();
    }
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const float difference = std::fabs(a.pixels[i] - b.pixels[i]);
        if (!(difference <= largest)) {
            largest = std::isnan(difference) ? std::numeric_limits<float>::infinity() : difference;
        }
    }
    return largest;
}

}  // namespace talvoren::test
