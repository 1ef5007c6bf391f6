/*
 * Receives the messages plug-ins post, formats their printf-style text and records them with the
 * host acting on the calling thread. A message posted during a render is recorded with that
 * render's scope as well. The two variadic entry points differ in the persistent flag and share
 * post(). Both suite versions are served, with the second adding the persistent calls.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "ofxhost/host.h"
#include "ofxhost/render_scope.h"
#include "ofxhost/suites.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {
namespace {

// Compares text, not pointers, since a plug-in brings its own copies of these strings.
bool known_type(const char* type) {
    for (const char* known : {kOfxMessageFatal, kOfxMessageError, kOfxMessageWarning,
                              kOfxMessageMessage, kOfxMessageLog, kOfxMessageQuestion}) {
        if (std::strcmp(type, known) == 0) {
            return true;
        }
    }
    return false;
}

// Formats in two passes: the first measures, the second writes. "frame %d" with 12 measures 8, so
// 9 bytes are allocated for the terminator and the string is then cut to 8. Null formats, empty
// results and formatting errors all give an empty text.
std::string format_text(const char* format, va_list arguments) {
    if (!format) {
        return {};
    }
    va_list measure;
    // A va_list cannot be reused after vsnprintf has walked it, so the measuring pass gets a copy.
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Messages go to the host that is running the current action on this thread; outside an action
// there is nobody to show them to.
OfxStatus post(const void* effect, const char* type, const char* id, const char* format,
               va_list arguments, bool persistent) {
    if (!type || !known_type(type)) {
        return kOfxStatErrValue;
    }
    Host* host = acting_host();
    if (!host) {
        return kOfxStatFailed;
    }
    Message posted{type, id ? id : "", format_text(format, arguments), persistent, effect};
    // The scope takes its record first, because posted is moved from just below.
    if (RenderScope* render = current_render()) {
        render->record(posted);
    }
    host->record_message(std::move(posted));
    // Nobody is asked: a question is answered yes at once.
    return std::strcmp(type, kOfxMessageQuestion) == 0 ? kOfxStatReplyYes : kOfxStatOK;
}

OfxStatus message(void* handle, const char* type, const char* id, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const OfxStatus status = post(handle, type, id, format, arguments, false);
    va_end(arguments);
    return status;
}

OfxStatus setPersistentMessage(void* handle, const char* type, const char* id, const char* format,
                               ...) {
    va_list arguments;
    va_start(arguments, format);
    const OfxStatus status = post(handle, type, id, format, arguments, true);
    va_end(arguments);
    return status;
}

// Needs an acting host, like posting, and fails outside an action.
OfxStatus clearPersistentMessage(void* handle) {
    Host* host = acting_host();
    if (!host) {
        return kOfxStatFailed;
    }
    host->clear_persistent_message(handle);
    return kOfxStatOK;
}

// The same message function backs both versions, so either one records identically.
const OfxMessageSuiteV1 suite_v1 = {message};
const OfxMessageSuiteV2 suite_v2 = {message, setPersistentMessage, clearPersistentMessage};

}  // namespace

const OfxMessageSuiteV1* message_suite_v1() {
    return &suite_v1;
}
const OfxMessageSuiteV2* message_suite_v2() {
    return &suite_v2;
}

}  // namespace ofxhost
