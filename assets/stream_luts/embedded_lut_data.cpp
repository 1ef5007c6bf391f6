#include "assets/stream_luts/embedded_lut_data.h"

// The tables are linked in as they are, 16-byte aligned so that their floats can be read in
// place.
asm(R"(
    .section .data
    .balign 16
    .hidden talvoren_stream_lut_data
    .hidden talvoren_stream_lut_data_end
    .globl talvoren_stream_lut_data
    .globl talvoren_stream_lut_data_end
talvoren_stream_lut_data:
    .incbin ")" TALVOREN_STREAM_LUTS_FILE R"("
talvoren_stream_lut_data_end:
    .previous
)");

extern "C" __attribute__((visibility("hidden"))) const unsigned char talvoren_stream_lut_data[];
extern "C" __attribute__((visibility("hidden"))) const unsigned char talvoren_stream_lut_data_end[];

namespace talvoren {

const unsigned char* embedded_stream_lut_bytes() {
    return talvoren_stream_lut_data;
}

std::size_t embedded_stream_lut_length() {
    return static_cast<std::size_t>(talvoren_stream_lut_data_end - talvoren_stream_lut_data);
}

}  // namespace talvoren
