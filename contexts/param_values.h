#pragma once

#include <cstddef>
#include <optional>

#include "ofxsupport/param_instances.h"

// Small reads and writes of a context's parameters that several sections share.

namespace talvoren::ofx {

// The choice's index at `time` when it is one of `count` options; a project of another version
// may hold one past them, which picks nothing.
inline std::optional<std::size_t> chosen_index(const OFX::ChoiceParam& param, double time,
                                               std::size_t count) {
    const int index = param.getValueAtTime(time);
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(index);
}

// Unticks the checkbox (when the instance has it) and clears the flag it drives.
inline void switch_off(OFX::BooleanParam* checkbox, bool& flag) {
    if (checkbox) {
        checkbox->setValue(false);
    }
    flag = false;
}

}  // namespace talvoren::ofx
