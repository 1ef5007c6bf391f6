// The bytes a frame's launches move, from cudacpu's launch record: each texture argument at its
// extent and texel format, each buffer argument from its pointer to the end of its allocation (as
// the record found it at the launch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace talvoren::bench {

struct Traffic {
    double bytes = 0.0;
    std::size_t launches = 0;
    // Copy calls (host and device), whose bytes the record does not hold.
    std::uint64_t copies = 0;
};

// Runs frame once with the launch record on and counts what its launches read and write.
Traffic launch_traffic(const std::function<void()>& frame);

}  // namespace talvoren::bench
