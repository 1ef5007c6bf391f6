// Base64 text from outside (the decoder is lenient and must never fail), and the round trip:
// whatever bytes it yields encode, at any line length, to text that decodes back to them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the line length, from below one group to a few.
    const int line_length = data[0] % 20;
    const std::vector<char> text(data + 1, data + size);
    std::vector<std::uint8_t> decoded;
    talvoren::base64_decode(text, decoded);

    std::vector<char> encoded;
    talvoren::base64_encode(decoded, encoded, line_length);
    std::vector<std::uint8_t> again;
    talvoren::base64_decode(encoded, again);
    if (again != decoded) {
        std::abort();
    }
    return 0;
}
