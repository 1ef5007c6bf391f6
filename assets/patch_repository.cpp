/*
 * Builds one bundle per catalogue entry while the single instance is constructed, then answers
 * lookups from a map by key and from a separate vector that keeps catalogue order, which the
 * sorted map would lose. Neither container changes after construction, so the const methods read
 * them without a lock.
 */
#include "assets/patch_repository.h"

#include <algorithm>
#include <map>

#include "assets/damage_catalogue.h"

namespace talvoren {

namespace impl {

struct patch_repo_impl {
    std::vector<std::uint64_t> keys;
    std::map<std::uint64_t, std::shared_ptr<PatchBundle>> bundles;
};

}  // namespace impl

PatchRepository::PatchRepository() : impl_(std::make_shared<impl::patch_repo_impl>()) {
    load_catalogue();
}

const PatchRepository& PatchRepository::instance() {
    static const PatchRepository repository;
    return repository;
}

void PatchRepository::load_catalogue() {
    impl_->keys.clear();
    impl_->bundles.clear();
    for (const DamageCatalogueEntry& entry : damage_catalogue()) {
        const std::uint64_t key = entry.descriptor.id_hash();
        // Constructing a bundle only stores these inputs; its images are decoded at the first call
        // that needs its groups. The image set is held by pointer and must outlive the bundle.
        impl_->bundles[key] = std::make_shared<PatchBundle>(entry.descriptor, entry.images,
                                                            entry.image_tag, entry.tags, 512);
        impl_->keys.push_back(key);
    }
}

std::vector<std::uint64_t> PatchRepository::list_keys(
    const std::vector<std::int32_t>& filter) const {
    if (filter.empty()) {
        return impl_->keys;
    }
    std::vector<std::uint64_t> keys;
    for (std::uint64_t key : impl_->keys) {
        const auto& bundle = get(key);
        if (!bundle) {
            continue;
        }
        const std::vector<std::int32_t> tags = bundle->tags();
        for (std::int32_t value : filter) {
            if (std::find(tags.begin(), tags.end(), value) != tags.end()) {
                // The loop goes on after a match: with tags {3, 5}, the filter {3, 5, 9} lists the
                // key twice.
                keys.push_back(key);
            }
        }
    }
    return keys;
}

const std::shared_ptr<PatchBundle>& PatchRepository::get(std::uint64_t key) const {
    // Static, because the method returns a reference that has to stay valid after a miss.
    static const std::shared_ptr<PatchBundle> none;
    const auto found = impl_->bundles.find(key);
    return found == impl_->bundles.end() ? none : found->second;
}

}  // namespace talvoren
