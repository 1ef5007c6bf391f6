/*
 * Embeds the false-colour view's two pictures and presents each as a set of three resolution
 * entries. Both public functions go through set_of, which looks up the picture once and repeats
 * its bytes under three names.
 */
#include "assets/images/false_color_image_sets.h"

#include <array>
#include <iterator>

#include "assets/images/embedded_blobs.h"
#include "assets/images/image_blob_set.h"

TALVOREN_EMBED_BLOB_FILE(talvoren_false_color_blob_data, TALVOREN_FALSE_COLOR_BLOB_FILE);

namespace talvoren {

namespace {

constexpr ImageBlob false_color_blobs[] = {
#include TALVOREN_FALSE_COLOR_INDEX_FILE
};
static_assert(std::size(false_color_blobs) == 2, "the generator drew another family");

// The generator's pictures in its order: the ramp, then the scale.
const ImageBlobSet pictures(talvoren_false_color_blob_data, false_color_blobs, 2, "falsecolor",
                            "pictures");

// `picture` is a position in the index, 0 for the ramp and 1 for the scale. The names are kept as
// views, so they must be string literals or live equally long.
std::array<ResolutionImage, 3> set_of(std::size_t picture,
                                      const std::array<const char*, 3>& names) {
    const std::span<const std::uint8_t> bytes = pictures[picture];
    return {{{0, names[0], bytes}, {1, names[1], bytes}, {2, names[2], bytes}}};
}

}  // namespace

// The array is static because the returned span only views it; a local array would be gone once
// the function returned.
std::span<const ResolutionImage> false_color_gradient_set() {
    static const std::array<ResolutionImage, 3> set =
        set_of(0, {"falsecolor_gradient_1k", "falsecolor_gradient_4k", "falsecolor_gradient_8k"});
    return set;
}

std::span<const ResolutionImage> false_color_scale_set() {
    static const std::array<ResolutionImage, 3> set =
        set_of(1, {"falsecolor_scale_1k", "falsecolor_scale_4k", "falsecolor_scale_8k"});
    return set;
}

}  // namespace talvoren
