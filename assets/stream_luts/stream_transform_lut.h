#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "src/platforms/cuda/clut_cube_input.h"
#include "states/stream_space.h"

namespace talvoren {

// The GPU tables of the stream transforms, one per command queue, colour space and direction.
// Entries are keyed by every term that tells two requests apart, so two requests never share
// an entry by accident; they are kept until the library is unloaded.
struct StreamTransformLutCache {
    // Command queue, space id, direction, expandable, the leading byte and the truncated
    // hundredfold first float of the second and of the first transfer parameter block, type.
    using Key = std::tuple<const void*, std::string, std::int32_t, bool, std::uint8_t, std::int64_t,
                           std::uint8_t, std::int64_t, std::int32_t>;

    std::map<Key, std::shared_ptr<CLutCubeInput>> entries;
    std::mutex mutex;
};

// The space's table for the direction as a 3D texture: direction 1 with a present inverse
// table takes it, direction 0 with a present forward table takes that, anything else the
// default record's one-entry table. Empty when the upload fails; nothing is cached then, so the
// next call tries again.
std::shared_ptr<CLutCubeInput> get_stream_transform_lut(StreamTransformLutCache& cache,
                                                        const void* command_queue,
                                                        const StreamSpace& space,
                                                        std::int32_t direction);

}  // namespace talvoren
