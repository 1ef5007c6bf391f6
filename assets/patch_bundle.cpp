#include "assets/patch_bundle.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "platform/log.h"
#include "src/platforms/cuda/image_decode.h"

namespace talvoren {

namespace {

using Image = std::shared_ptr<const states::PatchImage>;

struct Decoded {
    Error error;
    std::size_t width = 0, height = 0, channels = 0;
};

// Decodes every element of the set on all hardware threads; the results keep set order. An
// exception of the decoder (allocation) reaches the caller after the other elements are done.
// Plain threads rather than OpenCV's pool: their start and join order the results for every
// reader, the thread sanitizer included.
std::vector<Decoded> decode_all(const ImageBlobSet& images, const PatchImageDecoder& decode) {
    std::vector<Decoded> decoded(images.size());
    std::vector<std::exception_ptr> thrown(images.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < images.size(); i = next++) {
            Decoded& d = decoded[i];
            try {
                d.error = decode(images[i], d.width, d.height, d.channels);
            } catch (...) {
                thrown[i] = std::current_exception();
            }
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), images.size());
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) {
        pool.emplace_back(work);
    }
    work();
    for (std::thread& thread : pool) {
        thread.join();
    }
    for (const std::exception_ptr& exception : thrown) {
        if (exception) {
            std::rethrow_exception(exception);
        }
    }
    return decoded;
}

}  // namespace

// Only the size is kept: 8-bit pixels take a quarter of the memory of float ones, and whether an
// image decodes does not depend on the format the samples are scaled to.
Error decode_patch_image(std::span<const std::uint8_t> encoded, std::size_t& width,
                         std::size_t& height, std::size_t& channels) {
    std::vector<std::uint8_t> pixels;
    const Error error =
        decode_texture_pixels(std::vector<std::uint8_t>(encoded.begin(), encoded.end()),
                              TextureDesc::rgba8_uint, pixels, width, height);
    channels = error ? 0 : 4;
    return error;
}

namespace impl {

struct PatchBundleImpl {
    states::PatchState descriptor;
    std::vector<std::int32_t> tags;
    const ImageBlobSet* images = nullptr;
    std::int32_t image_tag = 0;
    PatchImageDecoder decode;
    std::mutex read_mutex;
    std::atomic<bool> ready{false};
    // Filled once, by read_set; read-only afterwards.
    std::map<std::uint64_t, std::vector<Image>> groups;  // by area, ascending
    std::vector<std::uint64_t> keys;
    std::uint64_t max_group_size = 0;
    std::size_t passes = 0;

    // The groups are made on their first use: a host describes the plug-in (which lists the
    // descriptors) long before anything is drawn, and every result is the same as if the set
    // had been read at construction.
    // A mutex and a flag rather than std::call_once, which cannot be left by an exception on
    // every platform.
    const PatchBundleImpl& groups_ready() {
        if (!ready.load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> lock(read_mutex);
            if (!ready.load(std::memory_order_relaxed)) {
                const std::uint64_t cap = max_group_size;
                try {
                    read_set();
                } catch (...) {
                    // The next use reads from the start again.
                    groups.clear();
                    keys.clear();
                    max_group_size = cap;
                    passes = 0;
                    throw;
                }
                ready.store(true, std::memory_order_release);
            }
        }
        return *this;
    }

    void read_set() {
        if (images != nullptr) {
            load_images();
            std::uint64_t largest = 0;
            for (const auto& [area, group] : groups) {
                largest = std::max<std::uint64_t>(largest, group.size());
            }
            max_group_size = std::min(max_group_size, largest);
            // An image that decoded once may fail later (memory): a pass that adds nothing ends
            // the re-reading.
            while (has_short_group() && load_images() > 0) {
            }
        }
        shuffle_groups();
    }

    // One pass over the set; returns how many images joined a group.
    std::size_t load_images() {
        ++passes;
        const std::vector<Decoded> decoded = decode_all(*images, decode);
        std::size_t added = 0;
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            const Decoded& d = decoded[i];
            if (d.error) {
                log_message(LogLevel::error, "PatchControllerImpl error: %s",
                            d.error.message().c_str());
                continue;
            }
            const std::span<const std::uint8_t> bytes = (*images)[i];
            auto image = std::make_shared<states::PatchImage>();
            image->data.assign(bytes.begin(), bytes.end());
            image->width = d.width;
            image->height = d.height;
            image->channels = d.channels;
            image->tag = image_tag;
            std::vector<Image>& group = groups[image->height * image->width];
            if (group.size() < max_group_size) {
                image->key = descriptor.id_hash();
                group.push_back(std::move(image));
                ++added;
            }
        }
        return added;
    }

    bool has_short_group() const {
        for (const auto& [area, group] : groups) {
            if (group.size() < max_group_size) {
                return true;
            }
        }
        return false;
    }

    // Fisher-Yates with one engine re-seeded from the random device for every group.
    void shuffle_groups() {
        std::random_device device;
        std::mt19937 engine;
        for (auto& [area, group] : groups) {
            engine.seed(device());
            for (std::size_t i = 1; i < group.size(); ++i) {
                std::uniform_int_distribution<std::size_t> pick(0, i);
                const std::size_t j = pick(engine);
                if (j != i) {
                    std::swap(group[i], group[j]);
                }
            }
            keys.push_back(area);
        }
    }
};

}  // namespace impl

PatchBundle::PatchBundle(const states::PatchState& descriptor, const ImageBlobSet* images,
                         std::int32_t image_tag, std::vector<std::int32_t> tags,
                         std::uint64_t max_group_size, const PatchImageDecoder& decode)
    : impl_(std::make_shared<impl::PatchBundleImpl>()) {
    impl_->descriptor = descriptor;
    impl_->tags = std::move(tags);
    impl_->images = images;
    impl_->image_tag = image_tag;
    impl_->decode = decode;
    impl_->max_group_size = max_group_size;
}

const states::PatchState& PatchBundle::descriptor() const {
    return impl_->descriptor;
}

std::vector<std::int32_t> PatchBundle::tags() const {
    return impl_->tags;
}

std::vector<std::uint64_t> PatchBundle::keys() const {
    return impl_->groups_ready().keys;
}

std::uint64_t PatchBundle::count(std::uint64_t area) const {
    const auto& groups = impl_->groups_ready().groups;
    const auto found = groups.find(area);
    return found == groups.end() ? 0 : found->second.size();
}

const std::shared_ptr<const states::PatchImage>& PatchBundle::get(std::uint64_t area,
                                                                  std::uint64_t index) const {
    static const Image none;
    const auto& groups = impl_->groups_ready().groups;
    const auto found = groups.find(area);
    if (found == groups.end() || found->second.empty()) {
        return none;
    }
    return found->second[index % found->second.size()];
}

std::uint64_t PatchBundle::max_group_size() const {
    return impl_->groups_ready().max_group_size;
}

std::size_t PatchBundle::passes() const {
    return impl_->groups_ready().passes;
}

}  // namespace talvoren
