/*
 * Copies the gate catalogue into a map keyed by hashed format id and answers lookups from it. The
 * singleton's constructor does all the loading, and the public methods only read afterwards. A
 * separate key list keeps the catalogue order, which the map, sorted by hash, would lose.
 */
#include "assets/gate_repository.h"

#include <algorithm>
#include <map>

#include "platform/fnv1a64.h"

namespace talvoren {

namespace impl {

struct gate_repo_impl {
    std::vector<std::uint64_t> keys;
    std::map<std::uint64_t, std::shared_ptr<const OverscanBundleDefinition>> definitions;
};

}  // namespace impl

GateRepository::GateRepository() : impl_(std::make_shared<impl::gate_repo_impl>()) {
    load_catalogue();
}

const GateRepository& GateRepository::instance() {
    static const GateRepository repository;
    return repository;
}

// The text must match an id in gate_formats exactly, or get() finds nothing under this key.
std::uint64_t GateRepository::default_gate_key() {
    return fnv1a64("film_gates_academy_super_35mm_137");
}

// Fills the list and the map together, so a listed key has a definition.
void GateRepository::load_catalogue() {
    impl_->keys.clear();
    impl_->definitions.clear();
    for (const OverscanBundleDefinition& entry : gates_table()) {
        const std::uint64_t key = fnv1a64(entry.id);
        impl_->definitions[key] = std::make_shared<const OverscanBundleDefinition>(entry);
        impl_->keys.push_back(key);
    }
}

// Uses find rather than operator[], which would insert an empty entry and change data that threads
// read without a lock.
std::shared_ptr<const OverscanBundleDefinition> GateRepository::get(std::uint64_t key) const {
    const auto found = impl_->definitions.find(key);
    return found == impl_->definitions.end() ? nullptr : found->second;
}

std::vector<std::uint64_t> GateRepository::list_keys(
    const std::vector<std::int32_t>& filter) const {
    if (filter.empty()) {
        return impl_->keys;
    }
    std::vector<std::uint64_t> keys;
    for (const std::uint64_t key : impl_->keys) {
        const auto definition = get(key);
        if (definition == nullptr) {
            continue;
        }
        // There is no break after a match, so a key can repeat: with tags {0, 1} on all seven
        // formats, the filter {0, 1} returns 14 keys and {1} returns 7.
        for (const std::int32_t tag : filter) {
            if (std::find(definition->tags.begin(), definition->tags.end(), tag) !=
                definition->tags.end()) {
                keys.push_back(key);
            }
        }
    }
    return keys;
}

std::shared_ptr<const OverscanBundleDefinition> find_gate_definition(const std::string& gate_id) {
    return GateRepository::instance().get(fnv1a64(gate_id));
}

}  // namespace talvoren
