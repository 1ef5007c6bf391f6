#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "assets/patch_bundle.h"
#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

namespace impl {

// The GPU textures of the patch images drawn so far, 32-bit float RGBA at each image's size:
// each image is decoded and uploaded once per patch index and command queue, then reused on
// every frame. Entries go only with a clear; there is no limit and no eviction. One lock guards
// the map and is held only to look up and store, so decoding runs outside it (two threads that
// miss one key both decode; the later store wins and the earlier texture stays valid for its
// holder). Callers get their own handle: a clear never takes a texture from a running kernel.
struct patch_cache {
    // Every term a texture depends on: queue, damage type, patch index, encoded length and size.
    using Key = std::tuple<const void*, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t,
                           std::uint64_t>;

    std::map<Key, Texture> textures;
    std::mutex mutex;

    static Key make_key(const void* command_queue, const states::PatchImage& image,
                        std::uint64_t index);

    // The image's texture on the queue, decoded on a miss. Empty, and nothing stored, for an
    // empty handle or encoded data, for bytes that do not decode (logged) and when making the
    // texture throws (logged). Never throws.
    static Texture get_texture(const std::shared_ptr<patch_cache>& cache, const void* command_queue,
                               const std::shared_ptr<const states::PatchImage>& image,
                               std::uint64_t index);
    // Removes every entry.
    static void clear(const std::shared_ptr<patch_cache>& cache);
    // Entries stored now.
    static std::size_t size(const std::shared_ptr<patch_cache>& cache);
};

}  // namespace impl

std::shared_ptr<impl::patch_cache> make_patch_cache();
// The process-wide cache, made on first use: the patch kernels draw from it and switching film
// damage off clears it.
std::shared_ptr<impl::patch_cache> patch_cache_instance();

}  // namespace talvoren
