/*
 * Keeps the shared engine, its lock and the unit distribution as function-local statics, so each
 * is built safely on first use.
 */
#include "processor/random_engine.h"

namespace talvoren::random_engine {
namespace {

std::uniform_real_distribution<float>& unit_distribution() {
    static std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    return unit;
}

}  // namespace

namespace detail {

std::mt19937& engine() {
    static std::mt19937 instance{std::random_device{}()};
    return instance;
}

std::mutex& engine_lock() {
    static std::mutex lock;
    return lock;
}

}  // namespace detail

float draw_unit() {
    return draw(unit_distribution());
}

void seed(std::uint32_t value) {
    std::lock_guard guard(detail::engine_lock());
    detail::engine().seed(value);
    // Clears values the distribution may have cached, so later draws depend on the seed alone.
    unit_distribution().reset();
}

}  // namespace talvoren::random_engine
