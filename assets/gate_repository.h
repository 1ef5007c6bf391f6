#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/gate_catalogue.h"

namespace talvoren {

namespace impl {
struct gate_repo_impl;
}

// The process-wide registry of film formats, keyed by the FNV-1a hash of the format id.
// Read-only once built, so render and parameter threads look up without a lock.
class GateRepository {
  public:
    // Built on first use (thread-safe), kept until unload.
    static const GateRepository& instance();

    // The key of "film_gates_academy_super_35mm_137".
    static std::uint64_t default_gate_key();

    // The definition stored under the key, or an empty pointer; never inserts.
    std::shared_ptr<const OverscanBundleDefinition> get(std::uint64_t key) const;

    // Every key in catalogue order for an empty filter; otherwise, format by format, the key
    // once for each filter value its tags hold.
    std::vector<std::uint64_t> list_keys(const std::vector<std::int32_t>& filter) const;

  private:
    GateRepository();
    void load_catalogue();

    std::shared_ptr<impl::gate_repo_impl> impl_;
};

// GateRepository::instance().get of the id's key.
std::shared_ptr<const OverscanBundleDefinition> find_gate_definition(const std::string& gate_id);

}  // namespace talvoren
