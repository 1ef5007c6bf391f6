#pragma once

#include <algorithm>
#include <cmath>

namespace talvoren::test {

// The highlight shoulder in plain arithmetic: up to the knee v as it is; above it
// knee + room t / (1 + t), t = (v - knee) / room, room = white - knee, which tends to the white
// point; the white point itself where there is no room or v is infinite.
inline double highlight_shoulder(double v, double knee, double white) {
    if (!(v > knee)) {
        return v;
    }
    const double room = white - knee;
    if (!(room > 0) || std::isinf(v)) {
        return white;
    }
    const double t = (v - knee) / room;
    return knee + room * t / (1 + t);
}

}  // namespace talvoren::test
