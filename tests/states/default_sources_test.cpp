/*
 * Checks the order, the keys and the contents that two shared repositories report. Entries are
 * looked up by the FNV-1a hash of their text id, which the tests compute themselves.
 */
#include <gtest/gtest.h>

#include "assets/gate_repository.h"
#include "assets/patch_repository.h"
#include "platform/fnv1a64.h"

// The repositories the film-damage and overscan defaults are taken from.

namespace talvoren {
namespace {

TEST(PatchRepository, ListsTheDamageTypesInCatalogueOrder) {
    const PatchRepository& repository = PatchRepository::instance();
    const std::uint64_t dust = fnv1a64("dust");
    const std::uint64_t hairs = fnv1a64("hairs");
    const std::uint64_t scratches = fnv1a64("scratches");
    // An empty list gives the same keys as {0}. With {0, 1} each key comes twice, equal keys side
    // by side, and 2 matches nothing.
    EXPECT_EQ(repository.list_keys({}), (std::vector<std::uint64_t>{dust, hairs, scratches}));
    EXPECT_EQ(repository.list_keys({0}), (std::vector<std::uint64_t>{dust, hairs, scratches}));
    EXPECT_EQ(repository.list_keys({0, 1}),
              (std::vector<std::uint64_t>{dust, dust, hairs, hairs, scratches, scratches}));
    EXPECT_TRUE(repository.list_keys({2}).empty());
}

TEST(PatchRepository, LookupByKeyNeverInserts) {
    const PatchRepository& repository = PatchRepository::instance();
    ASSERT_TRUE(repository.get(fnv1a64("dust")));
    EXPECT_EQ(repository.get(fnv1a64("dust"))->descriptor().name, "Dust");
    // The key is hashed from the lower-case id, so the display name "Dust" finds nothing.
    EXPECT_FALSE(repository.get(fnv1a64("Dust")));
    // Still three keys after the failed lookup, so a miss adds no entry.
    EXPECT_EQ(repository.list_keys({}).size(), 3u);
}

TEST(GateRepository, HoldsTheDefaultGate) {
    const GateRepository& repository = GateRepository::instance();
    // The key has to stay the hash of the definition's own id, or the lookup below would find
    // nothing.
    EXPECT_EQ(GateRepository::default_gate_key(), fnv1a64("film_gates_academy_super_35mm_137"));
    const auto definition = repository.get(GateRepository::default_gate_key());
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->id, "film_gates_academy_super_35mm_137");
    EXPECT_EQ(definition->label, "Super 35mm 1.37:1");
    EXPECT_EQ(repository.get(GateRepository::default_gate_key()), definition);
    EXPECT_FALSE(repository.get(fnv1a64("")));
}

}  // namespace
}  // namespace talvoren
