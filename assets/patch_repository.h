#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/patch_bundle.h"

namespace talvoren {

namespace impl {
struct patch_repo_impl;
}

// The process-wide registry of damage types: one bundle per catalogue entry, keyed by the
// FNV-1a hash of the type's id. Building it decodes every damage image once (each bundle on all
// cores). Read-only once built; lookups never insert.
class PatchRepository {
  public:
    // Built on first use (thread-safe; a construction that throws is tried again by the next
    // call), kept until unload.
    static const PatchRepository& instance();

    // Every key in catalogue order for an empty filter; otherwise each key once per filter
    // value that its bundle's tags hold, keys in catalogue order.
    std::vector<std::uint64_t> list_keys(const std::vector<std::int32_t>& filter) const;

    // The bundle stored under the key, or an empty handle.
    const std::shared_ptr<PatchBundle>& get(std::uint64_t key) const;

  private:
    PatchRepository();
    void load_catalogue();

    std::shared_ptr<impl::patch_repo_impl> impl_;
};

}  // namespace talvoren
