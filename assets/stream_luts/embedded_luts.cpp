/*
 * Turns the table bytes linked into the library into descriptors and pairs them by colour space
 * id. The first request for a table walks all headers once and keeps the resulting array, and
 * later requests index it. Descriptors point into the linked bytes instead of copying them, so
 * handing one out by value is cheap.
 */
#include "assets/stream_luts/embedded_luts.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "assets/stream_luts/embedded_lut_data.h"

namespace talvoren {

namespace {

// Has to match the number of EmbeddedStreamLut values, which index the descriptor array directly.
constexpr int table_count = 8;
constexpr std::size_t header_length = 16;

// Header fields are 64 bits wide, but only the low 32 bits are kept. The memcpy reads them without
// needing an aligned address.
std::uint32_t low_word_at(const unsigned char* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return static_cast<std::uint32_t>(value);
}

// Walks the tables by their headers; the build wrote all eight.
std::array<EmbeddedLut3D, table_count> read_descriptors() {
    std::array<EmbeddedLut3D, table_count> descriptors;
    const unsigned char* bytes = embedded_stream_lut_bytes();
    const std::size_t length = embedded_stream_lut_length();
    std::size_t offset = 0;
    for (EmbeddedLut3D& descriptor : descriptors) {
        if (offset + header_length > length) {
            throw std::logic_error("embedded stream tables are truncated");
        }
        const std::uint32_t size = low_word_at(bytes + offset);
        const std::uint32_t channels = low_word_at(bytes + offset + 8);
        // The size_t operand comes first so that the whole product is computed in that type. An
        // edge of 65 with 4 channels gives 65 * 65 * 65 * 4 * 4 = 4394000 bytes, so the next
        // header starts 4394016 bytes after this one.
        const std::size_t table_bytes = std::size_t{size} * size * size * channels * sizeof(float);
        if (offset + header_length + table_bytes > length) {
            throw std::logic_error("embedded stream tables are truncated");
        }
        descriptor.present = true;
        descriptor.size = static_cast<std::int32_t>(size);
        descriptor.channels = static_cast<std::int32_t>(channels);
        // Read in place: the data starts 16-byte aligned, and the 16-byte header and four-float
        // entries keep each following table aligned too.
        descriptor.samples = reinterpret_cast<const float*>(bytes + offset + header_length);
        offset += header_length + table_bytes;
    }
    return descriptors;
}

EmbeddedLut3D absent_descriptor() {
    EmbeddedLut3D descriptor;
    descriptor.present = false;
    descriptor.size = 0;
    descriptor.channels = 0;
    descriptor.samples = nullptr;
    return descriptor;
}

StreamSpace::TransformLut pair_of(EmbeddedStreamLut forward, EmbeddedStreamLut inverse) {
    StreamSpace::TransformLut lut;
    lut.is_identity = false;
    lut.forward = embedded_stream_lut(forward);
    lut.inverse = embedded_stream_lut(inverse);
    return lut;
}

}  // namespace

const EmbeddedLut3D& embedded_stream_lut(EmbeddedStreamLut table) {
    // Initialised once even with concurrent first callers; if the walk throws, the next call walks
    // again.
    static const std::array<EmbeddedLut3D, table_count> descriptors = read_descriptors();
    return descriptors.at(static_cast<std::size_t>(table));
}

StreamSpace::TransformLut embedded_transform_lut(std::string_view space_id) {
    using enum EmbeddedStreamLut;
    if (space_id == "aces_cct_ap1" || space_id == "aces_linear") {
        return pair_of(aces_forward, aces_inverse);
    }
    if (space_id == "dvr_wg_rec709") {
        return pair_of(dvr_wg_rec709_forward, dvr_wg_rec709_inverse);
    }
    if (space_id == "dvr_wg_intermediate") {
        return pair_of(dvr_wg_intermediate_forward, dvr_wg_intermediate_inverse);
    }
    if (space_id == "cineon_print_log") {
        return pair_of(cineon_film_log, cineon_print_log);
    }
    if (space_id == "cineon_log") {
        // Takes the same pair as the print log but drops the inverse, so a direction 1 request
        // finds no present table and falls back to the default record.
        StreamSpace::TransformLut lut = pair_of(cineon_film_log, cineon_print_log);
        lut.inverse = absent_descriptor();
        return lut;
    }
    return StreamSpace::TransformLut{};
}

const StreamSpace::TransformLut& default_transform_lut() {
    static const float zero_entry[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const StreamSpace::TransformLut lut = [] {
        StreamSpace::TransformLut record;
        record.is_identity = true;
        // Not present, yet a valid cube of one entry with four channels, so
        // get_stream_transform_lut can upload it like a real table.
        for (EmbeddedLut3D* descriptor : {&record.forward, &record.inverse}) {
            descriptor->present = false;
            descriptor->size = 1;
            descriptor->channels = 4;
            descriptor->samples = zero_entry;
        }
        return record;
    }();
    return lut;
}

}  // namespace talvoren
