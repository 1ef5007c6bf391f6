#pragma once

#include <mutex>

namespace talvoren::ofx {

// Serialises the factory: its constructor and every factory action hold it for their whole
// run. None of them calls another, so it need not be recursive.
extern std::mutex factory_mutex;

}  // namespace talvoren::ofx
