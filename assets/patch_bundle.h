#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "assets/images/image_blob_set.h"
#include "platform/error.h"
#include "states/patch_state.h"

namespace talvoren::states {

// One patch image of a bundle, shared and never changed once stored: the encoded PNG (the
// decoded pixels are not kept) with the size and channel count its decoding gave.
struct PatchImage {
    std::uint64_t key = 0;  // the damage type's id hash
    std::vector<std::uint8_t> data;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t channels = 0;  // 4: the decoder makes every image RGBA
    std::int32_t tag = 0;        // the catalogue's image tag; nothing reads it
};

}  // namespace talvoren::states

namespace talvoren {

// Decodes one encoded image to learn its size: width, height and channel count on success, all
// 0 with the error set otherwise. Called from several threads at once.
using PatchImageDecoder =
    std::function<Error(std::span<const std::uint8_t> encoded, std::size_t& width,
                        std::size_t& height, std::size_t& channels)>;

// The GPU layer's image decoding (no GPU needed), channel count 4 on success.
Error decode_patch_image(std::span<const std::uint8_t> encoded, std::size_t& width,
                         std::size_t& height, std::size_t& channels);

namespace impl {
struct PatchBundleImpl;
}

// The patch images of one damage type, ready for drawing: every image of the type's set decoded
// once to learn its size, grouped by pixel area (images of equal area but other shapes share a
// group), topped up with repeats of their own images in set order until every group holds as
// many as the largest (at most the cap), then each group shuffled once with a freshly seeded
// engine. Images that do not decode are logged and left out; with none the bundle has no group.
//
// The set is read on the first call that needs the groups (keys, count, get and the two counts
// below; not the descriptor or tags), once, under thread-safe one-time initialisation: a host
// describing the plug-in decodes nothing. Immutable afterwards: every accessor may be called
// from several threads at once. Copies share one implementation; the set and the decoder must
// outlive the bundle.
class PatchBundle {
  public:
    // Reading decodes the set on all hardware threads; grouping keeps set order.
    // Re-reading the set ends once every group is full or after a pass that added no image. An
    // exception of the decoder (allocation) reaches the caller that needed the groups, and the
    // next one reads again.
    PatchBundle(const states::PatchState& descriptor, const ImageBlobSet* images,
                std::int32_t image_tag, std::vector<std::int32_t> tags,
                std::uint64_t max_group_size = 512,
                const PatchImageDecoder& decode = decode_patch_image);

    const states::PatchState& descriptor() const;
    std::vector<std::int32_t> tags() const;
    // The groups' areas, ascending: the first is the smallest patch size.
    std::vector<std::uint64_t> keys() const;
    // Images in the group of `area`; 0 when there is none.
    std::uint64_t count(std::uint64_t area) const;
    // The image at `index` modulo the group's size, or an empty handle when the group is missing
    // or empty.
    const std::shared_ptr<const states::PatchImage>& get(std::uint64_t area,
                                                         std::uint64_t index) const;

    // The cap after construction: the size of the largest group, at most the cap given.
    std::uint64_t max_group_size() const;
    // How often the set was read.
    std::size_t passes() const;

  private:
    std::shared_ptr<impl::PatchBundleImpl> impl_;
};

}  // namespace talvoren
