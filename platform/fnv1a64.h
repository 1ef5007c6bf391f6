#pragma once

#include <cstdint>
#include <string_view>

namespace talvoren {

// The one "standard string hash" of the system: 64-bit FNV-1a. std::hash differs between
// standard libraries, and ids hashed here are stored and compared across processes.
constexpr std::uint64_t fnv1a64(std::string_view text) noexcept {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace talvoren
