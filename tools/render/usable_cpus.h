#pragma once

namespace talvoren::render {

// The CPUs the process may run on (its affinity), at least 1.
int usable_cpus();

}  // namespace talvoren::render
