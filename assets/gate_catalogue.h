#pragma once

#include <string>
#include <vector>

namespace talvoren {

// One film format of the gate catalogue.
struct OverscanBundleDefinition {
    std::string id;  // its FNV-1a hash is the format's key in the gate repository
    std::string label;
};

// The seven formats in catalogue order; built on first use, never changed.
const std::vector<OverscanBundleDefinition>& gates_table();

}  // namespace talvoren
