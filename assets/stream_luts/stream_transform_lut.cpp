/*
 * Picks the table for a space and direction, then looks for its texture in the caller's cache and
 * uploads it on a miss. The cache mutex is held from lookup to insertion, so threads asking for
 * the same key at once make one upload, while requests for other keys wait meanwhile.
 */
#include "assets/stream_luts/stream_transform_lut.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "assets/stream_luts/embedded_luts.h"

namespace talvoren {

namespace {

const EmbeddedLut3D& choose_table(const StreamSpace& space, std::int32_t direction) {
    if (direction == 1 && space.transform_lut.inverse.present) {
        return space.transform_lut.inverse;
    }
    if (direction == 0 && space.transform_lut.forward.present) {
        return space.transform_lut.forward;
    }
    return default_transform_lut().forward;
}

// Copies the first stored byte of the block, whatever its type.
std::uint8_t leading_byte(const void* block) {
    std::uint8_t byte = 0;
    std::memcpy(&byte, block, 1);
    return byte;
}

// floor toward zero of 100 x value; a value beyond the range (or NaN) keeps a term of its own.
std::int64_t hundredfold(float value) {
    // Computed in double and cut toward zero: 0.456 gives 45 and -0.456 gives -45, so values that
    // differ only beyond the second decimal can give the same term.
    const double scaled = std::trunc(100.0 * static_cast<double>(value));
    if (std::isnan(scaled)) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // The limit lies just below 2^63 (about 9.22e18), which keeps the final cast in range. NaN
    // takes the minimum and large negative values the minimum plus one, so the two stay distinct.
    if (scaled >= 9.2e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (scaled <= -9.2e18) {
        return std::numeric_limits<std::int64_t>::min() + 1;
    }
    return static_cast<std::int64_t>(scaled);
}

StreamTransformLutCache::Key key_of(const void* command_queue, const StreamSpace& space,
                                    std::int32_t direction) {
    const StreamSpace::TransformFunc& func = space.transform_func;
    return {command_queue,
            space.id,
            direction,
            space.expandable,
            leading_byte(func.ext_params.data()),
            hundredfold(func.ext_params[1]),
            leading_byte(&func.params.kind),
            hundredfold(func.params.values[0]),
            space.type};
}

}  // namespace

std::shared_ptr<CLutCubeInput> get_stream_transform_lut(StreamTransformLutCache& cache,
                                                        const void* command_queue,
                                                        const StreamSpace& space,
                                                        std::int32_t direction) {
    // Needs no lock, as it reads only the space and the constant default record.
    const EmbeddedLut3D& table = choose_table(space, direction);
    const std::lock_guard lock(cache.mutex);
    const StreamTransformLutCache::Key key = key_of(command_queue, space, direction);
    if (const auto found = cache.entries.find(key); found != cache.entries.end()) {
        return found->second;
    }
    // Joins the cache only after load_cube has returned a false value, its sign of success.
    auto lut = std::make_shared<CLutCubeInput>(command_queue);
    // The upload reads four floats per entry.
    if (table.samples == nullptr || table.size <= 0 || table.channels != 4 ||
        lut->load_cube(table.samples, static_cast<std::size_t>(table.size))) {
        return nullptr;
    }
    cache.entries.emplace(key, lut);
    return lut;
}

}  // namespace talvoren
