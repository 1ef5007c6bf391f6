/*
 * Links the film-damage images into the library and exposes them as three sets. One blob file
 * holds the bytes and one generated index says where each image lies; each set is a window onto
 * that index, so no image data is copied.
 */
#include "assets/images/damage_image_sets.h"

#include "assets/damage_formats.h"
#include "assets/images/embedded_blobs.h"

TALVOREN_EMBED_BLOB_FILE(talvoren_damage_blob_data, TALVOREN_DAMAGE_BLOB_FILE);

namespace talvoren {

namespace {

namespace df = damage_formats;

constexpr ImageBlob damage_blobs[] = {
#include TALVOREN_DAMAGE_INDEX_FILE
};
// Stops the build when the index and damage_formats disagree on the number of images. It checks
// the total only, so the order of the sets must match as well.
static_assert(std::size(damage_blobs) == df::image_count, "the generator drew another family");

// The window starts after the images of the sets before it: dust at 0, hairs at 800, scratches at
// 800 + 600 = 1400. Scratches' 200 images then end at 1600, the full count.
constexpr ImageBlobSet set_at(df::Type type) {
    const auto s = static_cast<std::size_t>(type);
    std::size_t first = 0;
    for (std::size_t before = 0; before < s; ++before) {
        first += df::sets[before].image_count();
    }
    return ImageBlobSet(talvoren_damage_blob_data, damage_blobs + first, df::sets[s].image_count(),
                        df::sets[s].key, "patch_images");
}

// Constant-initialised: views of the embedded bytes, ready before any code runs.
constinit const ImageBlobSet dust = set_at(df::Type::dust);
constinit const ImageBlobSet hairs = set_at(df::Type::hairs);
constinit const ImageBlobSet scratches = set_at(df::Type::scratches);

}  // namespace

const ImageBlobSet& dust_patch_images() {
    return dust;
}

const ImageBlobSet& hairs_patch_images() {
    return hairs;
}

const ImageBlobSet& scratches_patch_images() {
    return scratches;
}

// The size is the distance between the two symbols placed around the embedded file.
std::span<const unsigned char> damage_blob_data() {
    return {talvoren_damage_blob_data,
            static_cast<std::size_t>(talvoren_damage_blob_data_end - talvoren_damage_blob_data)};
}

}  // namespace talvoren
