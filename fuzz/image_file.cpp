// Image file bytes as talvoren-render reads them (PNG, TIFF, OpenEXR). A damaged or hostile
// file must be refused with the command's error, never crash or allocate without bound.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "tools/render/image_file.h"

namespace {

// Far above the seeds, far below what would exhaust memory; the run's environment also sets
// the decoders' own limits to it.
constexpr int max_side = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        talvoren::render::read_image_from_memory(std::span<const unsigned char>(data, size),
                                                 max_side);
    } catch (const std::runtime_error&) {
        // Refused, as the command would refuse it.
    }
    return 0;
}
