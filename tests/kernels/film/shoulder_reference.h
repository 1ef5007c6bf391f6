#pragma once

#include <algorithm>
#include <cmath>

namespace talvoren::test {

// The highlight shoulder in plain arithmetic: up to the knee v as it is; above it
// knee + room (1 - e^-(v - knee) / room), room = white - knee, which tends to the white point;
// cut at the white point when there is no room.
inline double highlight_shoulder(double v, double knee, double white) {
    if (!(v > knee)) {
        return v;
    }
    const double room = white - knee;
    return room > 0 && std::isfinite(v) ? knee + room * (1 - std::exp(-(v - knee) / room))
                                        : std::min(v, white);
}

}  // namespace talvoren::test
