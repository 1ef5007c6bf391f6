/*
 * Carries one frame from the host's source image through the film pipeline to the host's output
 * image. setup fetches the images and settles on a stream; its failures travel to process only as
 * a null command_queue. process then checks the images and runs upload, pipeline and download in
 * that order, with the textures and the processed flag handed on in members. GPU memory errors
 * leave as std::bad_alloc, while other pipeline errors stop in processImagesCUDA so that the
 * download still runs.
 */
#include "ofx/processor.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "ofx/memory_warning.h"
#include "ofx/rgba_from_texture.h"
#include "ofxsupport/exceptions.h"
#include "platform/error.h"
#include "platform/log.h"
#include "processor/film.h"
#include "processor/thumbnail_state.h"
#include "src/platforms/cuda/gpu_device_cache.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::ofx {
namespace {

// The transfers work on width x height x 16 bytes and take no row stride, so a 1920-pixel row has
// to be exactly 30720 bytes; padding would shift each following row. Presence is tested first
// because the other checks read the image.
void require_transferable(const ImageRef& image, const char* clip) {
    const std::string name(clip);
    if (!image.has_image()) {
        throw std::runtime_error("the host gave no " + name + " image");
    }
    if (!image.is_float_rgba()) {
        throw std::runtime_error("the " + name + " image is not float RGBA");
    }
    if (!image.is_packed()) {
        throw std::runtime_error("the " + name + " image has " + std::to_string(image.row_bytes()) +
                                 " bytes per row for " + std::to_string(image.width) + " pixels");
    }
}

}  // namespace

Processor::Processor(OFX::ImageEffect& effect, const State& state)
    : OFX::ImageProcessor(effect), state(state) {}

Processor::~Processor() {
    give_back_queue();
}

// Returns only a lent stream; the host's own is just forgotten. Clearing both fields makes a
// second call harmless, which matters because a failed setup calls this and the destructor calls
// it again.
void Processor::give_back_queue() noexcept {
    if (owns_queue && command_queue) {
        try {
            gpu_device_cache_instance().return_command_queue(command_queue);
        } catch (...) {
            // The cache outlives every render; nothing can be done about a pool that is gone.
        }
    }
    owns_queue = false;
    command_queue = nullptr;
}

void Processor::setup(OFX::Clip* source, OFX::Clip* output, const OFX::RenderArguments& args) {
    try {
        source_clip = source;
        source_image = ImageRef(source->fetchImage(args.time));
        destination_image = ImageRef(output->fetchImage(args.time));
        setGPURenderArgs(args);
        setRenderWindow(args.renderWindow);
        if (output->getPixelDepth() != source->getPixelDepth() ||
            output->getPixelComponents() != source->getPixelComponents()) {
            log_message(LogLevel::error, " *** Processor::Processor depth failed...");
            throw OFX::Exception::Suite(kOfxStatErrValue,
                                        "the Source and Output clips differ in depth or "
                                        "components");
        }
        setDstImg(destination_image.get());
        // Read after setGPURenderArgs, which takes over the host's GPU settings for this render.
        command_queue = cuda_stream_;
        if (!command_queue) {
            command_queue = lend_round_robin_command_queue();
            // Ownership is claimed only for a stream that was really lent, so a null one is never
            // handed back to the cache.
            owns_queue = command_queue != nullptr;
        }
        if (!command_queue) {
            // Caught by the handler just below: the caller sees no exception, only the log line.
            throw std::runtime_error(
                format_message("GPU processing mode should be enabled with %s", "CUDA"));
        }
    } catch (const std::exception& error) {
        log_message(LogLevel::error, "Processing error: %s", error.what());
        give_back_queue();
    } catch (...) {
        log_message(LogLevel::error, "Processing error: %s", "unknown...");
        give_back_queue();
    }
}

void Processor::require_images() const {
    require_transferable(source_image, "Source");
    require_transferable(destination_image, "Output");
    // The destination texture takes the source's size and the download writes all of it, without
    // being able to check the length of a host buffer. A smaller output would be written past its
    // end.
    if (destination_image.width != source_image.width ||
        destination_image.height != source_image.height) {
        throw std::runtime_error("the Output image is " + std::to_string(destination_image.width) +
                                 "x" + std::to_string(destination_image.height) +
                                 ", the Source image " + std::to_string(source_image.width) + "x" +
                                 std::to_string(source_image.height));
    }
}

void Processor::process() {
    if (!command_queue) {
        // Setup failed: no GPU work at all, the output is left as it is.
        log_message(LogLevel::error, "Processing error: %s", "command queue could not be created");
        return;
    }
    // Outside the try block, so its std::runtime_error goes straight to the caller before any
    // texture exists.
    require_images();
    try {
        preProcess();
        processImagesCUDA();
        postProcess();
    } catch (const texture::memory_exception& error) {
        log_message(LogLevel::error, "Processing [process] error: TEXTURE MEMORY ERROR %s",
                    error.what());
        // Inside the warning window only the warning is left out: the frame still fails.
        if (claim_memory_warning()) {
            effect_.sendMessage(OFX::Message::eMessageWarning, error.what(), error.what());
        }
        // Replaces the texture error for the caller and skips the remaining steps. A
        // std::bad_alloc already thrown by processImagesCUDA does not match this handler, so that
        // failure is not reported a second time.
        throw std::bad_alloc();
    }
}

void Processor::preProcess() {
    // The kernel name equals Rgba2Texture's default, so a full-float device image can become the
    // texture without a kernel run.
    uploader = std::make_unique<Image2Texture>(command_queue, source_image, cuda_enabled_,
                                               state.input.precision_half, upload_kernel_name,
                                               default_wait_until_completed, "");
    // Same size and format as the uploaded texture, which must exist by now: an upload from a null
    // buffer leaves none to take the description from.
    destination_texture = uploader->get_texture()->get_desc().make(command_queue);
}

void Processor::processImagesCUDA() {
    if (!command_queue) {
        log_message(LogLevel::error, "Processing error: %s", "command queue could not be created");
        return;
    }
    if (!state.enabled) {
        // processed stays false, so postProcess writes the uploaded source to the output
        // unchanged.
        return;
    }
    try {
        if (source_clip->isThumbnail()) {
            processor::disable_for_thumbnail(state);
        }
        auto film = std::make_shared<processor::Film>(command_queue, state, false);
        film->set_source(uploader->get_texture());
        film->set_destination(destination_texture);
        film->process();
        // Set only once the pipeline has returned; a throw before this point makes postProcess
        // fall back to the source.
        processed = true;
    } catch (const texture::memory_exception& error) {
        log_message(LogLevel::error,
                    "Processing [processImagesCUDA] error: TEXTURE MEMORY ERROR %s", error.what());
        if (claim_memory_warning()) {
            effect_.sendMessage(OFX::Message::eMessageWarning, error.what(), error.what());
        }
        // A throw from inside a handler is not caught by the handlers next to it, so this one
        // leaves the method and no download takes place.
        throw std::bad_alloc();
    } catch (const std::exception& error) {
        effect_.sendMessage(OFX::Message::eMessageError, error.what(), error.what());
        log_message(LogLevel::error, "Processing error: %s", error.what());
    } catch (...) {
        log_message(LogLevel::error, "Processing error: %s", "unknown...");
    }
}

void Processor::postProcess() {
    const Texture& result =
        processed && destination_texture ? destination_texture : uploader->get_texture();
    // Without a host stream the host expects the frame finished when render returns.
    ImageFromTexture download(command_queue, destination_image, result, cuda_enabled_,
                              state.input.precision_half, download_kernel_name,
                              wait_until_completed || owns_queue, "");
    // result refers to one of these two textures, so they are released only after the download has
    // used it.
    uploader.reset();
    destination_texture.reset();
}

}  // namespace talvoren::ofx
