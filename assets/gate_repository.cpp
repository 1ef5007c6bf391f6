#include "assets/gate_repository.h"

#include <map>

#include "platform/fnv1a64.h"

namespace talvoren {

namespace impl {

struct gate_repo_impl {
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

std::uint64_t GateRepository::default_gate_key() {
    return fnv1a64("film_gates_academy_super_35mm_137");
}

void GateRepository::load_catalogue() {
    impl_->definitions.clear();
    for (const OverscanBundleDefinition& entry : gates_table()) {
        impl_->definitions[fnv1a64(entry.id)] =
            std::make_shared<const OverscanBundleDefinition>(entry);
    }
}

std::shared_ptr<const OverscanBundleDefinition> GateRepository::get(std::uint64_t key) const {
    const auto found = impl_->definitions.find(key);
    return found == impl_->definitions.end() ? nullptr : found->second;
}

}  // namespace talvoren
