/*
 * Renders one frame through a plug-in instance, with images in host memory or in CUDA device
 * memory. render_frame checks the source, prepares the output frame and the render arguments, and
 * lets render_with_images run the action. In the CUDA modes it also uploads both frames first and
 * downloads the output last. The device buffers and the stream belong to objects on the stack, so
 * an exception at any step releases them.
 */
#include "ofxhost/frame_render.h"

#include <cuda_runtime.h>

#include <cstring>
#include <string>
#include <utility>

#include "ofxhost/host_error.h"
#include "ofxhost/render_scope.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {
namespace {

void require(cudaError_t error, const char* call) {
    if (error != cudaSuccess) {
        throw HostError(std::string(call) + " failed: " + cudaGetErrorString(error));
    }
}

// Device memory for the render's images, freed on every way out.
class DeviceFrame {
  public:
    // When cudaMalloc fails the constructor throws and the destructor does not run, so there is
    // nothing to free.
    explicit DeviceFrame(std::size_t bytes) : bytes_(bytes) {
        require(cudaMalloc(&data_, bytes), "cudaMalloc");
    }
    ~DeviceFrame() { cudaFree(data_); }
    DeviceFrame(const DeviceFrame&) = delete;
    DeviceFrame& operator=(const DeviceFrame&) = delete;

    void* data() const { return data_; }
    void upload(const void* from) const {
        require(cudaMemcpy(data_, from, bytes_, cudaMemcpyHostToDevice), "cudaMemcpy");
    }
    void download(void* to) const {
        require(cudaMemcpy(to, data_, bytes_, cudaMemcpyDeviceToHost), "cudaMemcpy");
    }

  private:
    void* data_ = nullptr;
    std::size_t bytes_;
};

// Owns a CUDA stream for the length of one render. wait blocks until the work queued on it has
// finished and throws if CUDA reports an error.
class HostStream {
  public:
    HostStream() { require(cudaStreamCreate(&stream_), "cudaStreamCreate"); }
    ~HostStream() { cudaStreamDestroy(stream_); }
    HostStream(const HostStream&) = delete;
    HostStream& operator=(const HostStream&) = delete;

    cudaStream_t get() const { return stream_; }
    void wait() const { require(cudaStreamSynchronize(stream_), "cudaStreamSynchronize"); }

  private:
    cudaStream_t stream_ = nullptr;
};

// Sends the render with its own images as the Source and Output clips' images, and keeps the
// messages it posted about the instance.
OfxStatus render_with_images(Instance& instance, const RenderArgs& args, const ClipImage& source,
                             const ClipImage& output, std::vector<Message>& messages) {
    RenderScope scope({{&instance.clip(kOfxImageEffectSimpleSourceClipName), source},
                       {&instance.clip(kOfxImageEffectOutputClipName), output}});
    OfxStatus status;
    {
        // The inner block ends `entered` before the messages are read, and also when the render
        // throws.
        const EnteredRender entered(&scope);
        status = instance.render(args);
    }
    for (const Message& message : scope.messages()) {
        // The scope may also hold messages posted with another handle; only those naming this
        // instance belong in the result.
        if (message.effect == instance.handle()) {
            messages.push_back(message);
        }
    }
    return status;
}

bool is_failure(const Message& message) {
    return message.type == kOfxMessageError || message.type == kOfxMessageFatal;
}

}  // namespace

// Any status but kOfxStatOK counts as a failure, kOfxStatReplyDefault included. With a good status
// the messages decide.
bool FrameResult::failed() const {
    if (status != kOfxStatOK) {
        return true;
    }
    for (const Message& message : messages) {
        if (is_failure(message)) {
            return true;
        }
    }
    return false;
}

// The text can be empty although failed() is true, when a bad status came without an error
// message.
std::string FrameResult::error_text() const {
    for (const Message& message : messages) {
        if (is_failure(message)) {
            return message.text;
        }
    }
    return "";
}

FrameResult render_frame(Instance& instance, const RgbaFrame& source, const FrameOptions& options) {
    // The empty frame is 0x0, which never matches a valid source, so the output is a fresh frame
    // of zeros.
    return render_frame(instance, source, options, RgbaFrame());
}

FrameResult render_frame(Instance& instance, const RgbaFrame& source, const FrameOptions& options,
                         RgbaFrame&& recycled) {
    // The signs are tested first, as a negative size would turn into a huge one when cast. The
    // factors are widened before multiplying so that the product does not overflow an int. A
    // 1920x1080 source needs 8294400 floats.
    if (source.width <= 0 || source.height <= 0 ||
        source.pixels.size() !=
            static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height) * 4) {
        throw HostError("the source frame's pixels do not match its size " +
                        std::to_string(source.width) + "x" + std::to_string(source.height));
    }
    // Checked before the clips are touched, so a missing clip leaves nothing half set.
    instance.clip(kOfxImageEffectSimpleSourceClipName);
    instance.clip(kOfxImageEffectOutputClipName);

    FrameResult result;
    // The pixel count is compared too, because width and height are plain fields that can disagree
    // with the vector.
    if (recycled.width == source.width && recycled.height == source.height &&
        recycled.pixels.size() == source.pixels.size()) {
        result.output = std::move(recycled);
    } else {
        result.output = RgbaFrame(source.width, source.height);
    }
    const std::size_t bytes = source.pixels.size() * sizeof(float);

    RenderArgs args;
    args.time = options.time;
    args.window = options.window.value_or(OfxRectI{0, 0, source.width, source.height});

    if (options.memory == ImageMemory::host) {
        // The plug-in only reads the source.
        result.status = render_with_images(
            instance, args,
            rgba_float_image(const_cast<float*>(source.pixels.data()), source.width, source.height),
            rgba_float_image(result.output.pixels.data(), source.width, source.height),
            result.messages);
    } else {
        // Declared before the stream, so on the way out the stream is destroyed first and the
        // buffers after it.
        const DeviceFrame device_source(bytes);
        const DeviceFrame device_output(bytes);
        device_source.upload(source.pixels.data());
        // cudaMalloc leaves memory unset. Uploading the output gives pixels the plug-in does not
        // write their zeros or recycled values, as in host memory.
        device_output.upload(result.output.pixels.data());
        std::optional<HostStream> stream;
        if (options.memory == ImageMemory::cuda_stream) {
            stream.emplace();
            args.cuda_stream = stream->get();
        }
        args.cuda_enabled = true;
        result.status = render_with_images(
            instance, args, rgba_float_image(device_source.data(), source.width, source.height),
            rgba_float_image(device_output.data(), source.width, source.height), result.messages);
        // The action may return while its work is still queued on the stream, so that work must
        // finish before the output is copied back.
        if (stream) {
            stream->wait();
        }
        // The status is not consulted: a failed render also returns whatever its output buffer
        // holds.
        device_output.download(result.output.pixels.data());
    }
    return result;
}

}  // namespace ofxhost
