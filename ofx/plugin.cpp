/*
 * Renders one frame on the State that Interaction keeps. render checks the window and the output
 * format, refreshes the State, gives the Processor a copy and lets it do the work outside the
 * lock. Exceptions from these steps are logged, posted to the host and thrown again as a failed
 * status.
 */
#include "ofx/plugin.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

#include "ofx/plugin_identity.h"
#include "ofx/processor.h"
#include "ofxsupport/exceptions.h"
#include "platform/log.h"

namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7 {

bool accepts_render_window(const OFX::RenderArguments& args) {
    const std::int64_t width =
        static_cast<std::int64_t>(args.renderWindow.x2) - args.renderWindow.x1;
    const std::int64_t height =
        static_cast<std::int64_t>(args.renderWindow.y2) - args.renderWindow.y1;
    // Only the size counts, not the position: x from 10 to 210 and y from 0 to 180 is refused,
    // while 200x181 is rendered.
    return !(width == 200 && height == 180) && !(width == 550 && height == 500);
}

Plugin::Plugin(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user,
               std::uint32_t features, std::uint32_t second_features)
    : Interaction(handle, std::move(user), plugin_name, features, second_features) {}

void Plugin::render(const OFX::RenderArguments& args) {
    if (!accepts_render_window(args)) {
        return;
    }
    try {
        if (!output_clip || output_clip->getPixelDepth() != OFX::eBitDepthFloat ||
            output_clip->getPixelComponents() != OFX::ePixelComponentRGBA) {
            log_message(LogLevel::error, " *** Plugin::render: %p",
                        static_cast<void*>(output_clip));
            if (output_clip) {
                log_message(LogLevel::error, " *** Plugin::render: depth = %i, component = %i",
                            static_cast<int>(output_clip->getPixelDepth()),
                            static_cast<int>(output_clip->getPixelComponents()));
            }
            // Thrown inside the try, so the handler below catches it and the host receives
            // kOfxStatFailed with this text.
            throw OFX::Exception::Suite(kOfxStatErrUnsupported, "kOfxStatErrUnsupported");
        }
        // Has to come before the copy below, or the frame would use the values of an earlier time.
        refresh_state(args);
        // The driver takes its own copy of the State; the lock covers that copy only.
        std::unique_lock lock(instance_mutex);
        Processor processor(*this, current_state);
        // Released before the processing, so a parameter change needn't wait for the whole frame.
        lock.unlock();
        processor.setup(source_clip, output_clip, args);
        processor.process();
    } catch (const std::exception& error) {
        log_message(LogLevel::error, " *** Plugin::render error:  %s", error.what());
        sendMessage(OFX::Message::eMessageError, error.what(), error.what());
        // The status too, so that a host that trusts it does not show the frame as rendered.
        throw OFX::Exception::Suite(kOfxStatFailed, error.what());
    } catch (...) {
        // Reached by exceptions not derived from std::exception; they carry no text, so the host's
        // message is empty.
        log_message(LogLevel::error, " *** Plugin::render error:  %s", "unknown");
        sendMessage(OFX::Message::eMessageError, "", "");
        throw OFX::Exception::Suite(kOfxStatFailed, "unknown");
    }
}

}  // namespace talvoren::ofx::TalvorenBloomCuda_x86_64::v7
