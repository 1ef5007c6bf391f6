// Writes the eight embedded stream-transform tables, one after another, to the file named by
// its argument: per table an edge size and a channel count (unsigned 64-bit little-endian),
// then edge^3 RGBA 32-bit floats, red varying fastest.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "tools/lut_generator/stream_lut_tables.h"

namespace {

using talvoren::lut_generator::stream_table_count;
using talvoren::lut_generator::stream_table_edge;
using talvoren::lut_generator::StreamTable;

// The header and samples are written straight from memory, so the host's byte order becomes the
// file's.
static_assert(std::endian::native == std::endian::little, "the tables are little-endian");

void append_table(StreamTable table, std::vector<float>& samples) {
    // The lattice includes both ends: with edge 65 the step is 1/64, and index 64 gives exactly 1.
    const double step = 1.0 / (stream_table_edge - 1);
    // This nesting sets the file layout: the entry for (r, g, b) starts at float 4 * (r + 65 * (g
    // + 65 * b)).
    for (int b = 0; b < stream_table_edge; ++b) {
        for (int g = 0; g < stream_table_edge; ++g) {
            for (int r = 0; r < stream_table_edge; ++r) {
                const auto rgb = talvoren::lut_generator::stream_table_value(
                    table, {r * step, g * step, b * step});
                samples.insert(samples.end(),
                               {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]),
                                static_cast<float>(rgb[2]), 1.0f});
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    std::vector<float> samples;
    // The loop index is the enum value, so the enum's order is the order in the file. A failed
    // write ends the loop before another table is computed.
    for (int table = 0; table < stream_table_count && out; ++table) {
        const std::uint64_t header[2] = {stream_table_edge, 4};
        // clear() keeps the capacity, so later tables reuse the first one's memory.
        samples.clear();
        append_table(static_cast<StreamTable>(table), samples);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * sizeof(float)));
    }
    // Closing first flushes the buffered data, so the test below also catches an error in that
    // last write.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
