#pragma once

#include <cstdint>

namespace talvoren::ofx {

// GPU memory runs out frame after frame once it does; the user is warned at most once in six
// seconds, process-wide.
//
// True when no warning was claimed in the six seconds before `now` (whole seconds since the
// Unix epoch); the caller then shows the warning. Thread-safe: of calls racing in one window
// exactly one gets true.
bool claim_memory_warning(std::int64_t now);
// claim_memory_warning with the current time.
bool claim_memory_warning();

}  // namespace talvoren::ofx
