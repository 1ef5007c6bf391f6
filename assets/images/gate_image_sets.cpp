/*
 * Links the gate and perforation images into the library and cuts their common index into 42 sets
 * at compile time. Sets are numbered format by format and, within a format, role by role, and both
 * the building and the lookup rely on that numbering.
 */
#include "assets/images/gate_image_sets.h"

#include <array>
#include <utility>

#include "assets/images/embedded_blobs.h"

TALVOREN_EMBED_BLOB_FILE(talvoren_gate_blob_data, TALVOREN_GATE_BLOB_FILE);

namespace talvoren {

namespace {

namespace gf = gate_formats;

constexpr ImageBlob gate_blobs[] = {
#include TALVOREN_GATE_INDEX_FILE
};
static_assert(std::size(gate_blobs) == gf::image_count, "the generator drew another family");

// Set 13 is format 2, role 1. A format has 51 images, so its first image is 2 * 51 + 10 = 112, and
// it holds 10.
constexpr ImageBlobSet set_at(std::size_t set) {
    const std::size_t format = set / gf::role_count;
    const std::size_t role = set % gf::role_count;
    std::size_t first = format * gf::images_per_format();
    for (std::size_t r = 0; r < role; ++r) {
        first += gf::role_image_counts[r];
    }
    return ImageBlobSet(talvoren_gate_blob_data, gate_blobs + first, gf::role_image_counts[role],
                        gf::formats[format].key, gf::role_names[role]);
}

// ImageBlobSet has no default constructor, so the array cannot be created first and filled in a
// loop; the index pack builds all elements in place.
template <std::size_t... Set>
constexpr std::array<ImageBlobSet, gf::set_count> make_sets(std::index_sequence<Set...>) {
    return {{set_at(Set)...}};
}

// Constant-initialised: views of the embedded bytes, ready before any code runs.
constinit const std::array<ImageBlobSet, gf::set_count> sets =
    make_sets(std::make_index_sequence<gf::set_count>{});

}  // namespace

std::span<const ImageBlobSet> gate_image_sets() {
    return sets;
}

// Reverses the split made in set_at. The index is not checked: format 7 would already give 42, one
// past the last set.
const ImageBlobSet& gate_image_set(std::size_t format, gf::Role role) {
    return sets[format * gf::role_count + static_cast<std::size_t>(role)];
}

std::span<const unsigned char> gate_blob_data() {
    return {talvoren_gate_blob_data,
            static_cast<std::size_t>(talvoren_gate_blob_data_end - talvoren_gate_blob_data)};
}

}  // namespace talvoren
