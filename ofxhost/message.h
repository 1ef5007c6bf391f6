#pragma once

#include <string>

namespace ofxhost {

// One message a plug-in posted through the message suite.
struct Message {
    std::string type;
    std::string id;
    std::string text;
    // Sent with setPersistentMessage.
    bool persistent = false;
    // The handle the plug-in named: its effect instance, or null.
    const void* effect = nullptr;
};

}  // namespace ofxhost
