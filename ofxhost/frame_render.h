#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "ofxhost/frame_pixels.h"
#include "ofxhost/host.h"
#include "ofxhost/instance.h"
#include "ofxsupport/ofx_core.h"

namespace ofxhost {

// A frame of 32-bit float RGBA pixels, rows bottom-up as OpenFX counts them (row 0 is y = 0),
// without padding: 4 floats per pixel, width * 4 floats per row.
struct RgbaFrame {
    int width = 0;
    int height = 0;
    FramePixels pixels;

    RgbaFrame() = default;
    // Zeros (the default) come as fresh storage, without a fill.
    RgbaFrame(int width, int height, float value = 0.0f)
        : width(width),
          height(height),
          pixels(is_positive_zero(value) ? FramePixels(sample_count(width, height))
                                         : FramePixels(sample_count(width, height), value)) {}

  private:
    static std::size_t sample_count(int width, int height) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
    static bool is_positive_zero(float value) { return value == 0.0f && !std::signbit(value); }
};

// Where the render's images live: host memory; or device memory (CUDA render) with a stream of
// the host's own, or without one (the plug-in picks its stream).
enum class ImageMemory { host, cuda_stream, cuda };

struct FrameOptions {
    double time = 0.0;
    ImageMemory memory = ImageMemory::host;
    // The whole frame when not set.
    std::optional<OfxRectI> window;
};

struct FrameResult {
    // The render action's status.
    OfxStatus status = kOfxStatOK;
    // The Output clip's image after the render; it starts as zeros (or as a recycled frame's
    // pixels, see below).
    RgbaFrame output;
    // The messages the plug-in posted about the instance during this render, in order (not
    // those of other renders of the instance running at the same time).
    std::vector<Message> messages;

    // True when the status is not kOfxStatOK or an error or fatal message was posted: the
    // plug-in's render reports its failures as messages.
    bool failed() const;
    // The text of the first error or fatal message, empty when there is none.
    std::string error_text() const;
};

// Renders one frame through an instance in the filter context: the source as the "Source"
// clip's image, a frame of the same size as the "Output" clip's image, both for this render
// only (the clips' own images stay as they are), so that several threads may render one
// instance at once. In the CUDA modes both are copied into device memory (and the output back)
// around the render; with a stream the host waits for the stream after the action. Throws
// HostError for a source whose pixel count does not match its size, a failure of the device
// memory calls, or what Instance::render throws.
FrameResult render_frame(Instance& instance, const RgbaFrame& source,
                         const FrameOptions& options = {});

// The same with a frame the caller kept from an earlier render, as hosts pool their images: a
// recycled frame of the source's size is the output, with no allocation and no clearing, so it
// keeps its old pixels wherever the plug-in writes nothing; one of another size is dropped for
// a fresh frame of zeros.
FrameResult render_frame(Instance& instance, const RgbaFrame& source, const FrameOptions& options,
                         RgbaFrame&& recycled);

}  // namespace ofxhost
