#include "bench/support/launch_traffic.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "cudacpu/testing.h"

namespace talvoren::bench {
namespace {

// The leading bytes of the texture records a kernel receives by value
// (include/talvoren/gpu/kernels/cuda/texture2d.h, texture3d.h), the flags read as bytes. No other
// argument a kernel takes has the 2D record's size; a 3D record shares its size with a 4 x 4
// matrix, whose floats never pass for its flags and element size.
struct Record2d {
    unsigned long long dispatch_slot;
    unsigned long long texture;
    unsigned long long surface;
    unsigned long long width;
    unsigned long long height;
    unsigned char normalized;
    unsigned char half;
    unsigned long long element_size;
};
static_assert(sizeof(Record2d) == 56);

struct Record3d {
    unsigned long long dispatch_slot;
    unsigned long long texture;
    unsigned long long surface;
    unsigned long long width;
    unsigned long long height;
    unsigned long long depth;
    unsigned char normalized;
    unsigned char half;
    unsigned long long element_size;
};
static_assert(sizeof(Record3d) == 64);

template <class Record>
Record record_from(const std::vector<unsigned char>& bytes) {
    Record record;
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

// Bytes of a texel, or 0 when the flags are no record's.
template <class Record>
double texel_bytes(const Record& record) {
    const bool element =
        record.element_size == 4 || record.element_size == 8 || record.element_size == 16;
    if (record.normalized > 1 || record.half > 1 || !element) {
        return 0.0;
    }
    // Half-stored float texels are four 16-bit floats.
    return record.half != 0 ? 8.0 : static_cast<double>(record.element_size);
}

double argument_bytes(const std::vector<unsigned char>& bytes) {
    switch (bytes.size()) {
        case sizeof(Record2d): {
            const auto record = record_from<Record2d>(bytes);
            return static_cast<double>(record.width * record.height) * texel_bytes(record);
        }
        case sizeof(Record3d): {
            const auto record = record_from<Record3d>(bytes);
            return static_cast<double>(record.width * record.height * record.depth) *
                   texel_bytes(record);
        }
        default:
            return 0.0;
    }
}

}  // namespace

Traffic launch_traffic(const std::function<void()>& frame) {
    cudacpu::testing::clear_launches();
    const std::uint64_t copies = cudacpu::testing::call_count(cudacpu::testing::Call::memcpy);
    cudacpu::testing::record_launches(true);
    frame();
    cudacpu::testing::record_launches(false);
    const std::vector<cudacpu::testing::Launch> launches = cudacpu::testing::launches();
    cudacpu::testing::clear_launches();
    Traffic traffic;
    traffic.launches = launches.size();
    traffic.copies = cudacpu::testing::call_count(cudacpu::testing::Call::memcpy) - copies;
    for (const cudacpu::testing::Launch& launch : launches) {
        for (std::size_t i = 0; i < launch.arguments.size(); ++i) {
            traffic.bytes += launch.device_bytes[i] != 0
                                 ? static_cast<double>(launch.device_bytes[i])
                                 : argument_bytes(launch.arguments[i]);
        }
    }
    return traffic;
}

}  // namespace talvoren::bench
