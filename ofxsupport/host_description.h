#pragma once

#include <string>

// What the plug-in knows of its host: read from the host's property set when the load action
// arrives, before the factory's load runs.

namespace OFX {

struct ImageEffectHostDescription {
    std::string hostName;
    std::string hostLabel;
};

// The description of the last load; empty before the first.
const ImageEffectHostDescription* getImageEffectHostDescription();

namespace Private {

// Reads the host's name and label from its property set.
void read_host_description();

}  // namespace Private
}  // namespace OFX
