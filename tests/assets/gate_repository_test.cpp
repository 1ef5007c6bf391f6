/*
 * Checks how gates are listed and looked up in the shared GateRepository. Listing starts from tags
 * and yields hashed ids, while lookup starts from the id's text and yields the definition or
 * nothing. Both tests work on the same instance, so the count of seven also shows that lookups
 * leave it unchanged.
 */
#include "assets/gate_repository.h"

#include <gtest/gtest.h>

#include "platform/fnv1a64.h"

namespace talvoren {
namespace {

TEST(GateRepository, ListKeysFiltersByTags) {
    const GateRepository& repository = GateRepository::instance();
    const std::vector<std::uint64_t> all = repository.list_keys({});
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0], fnv1a64("film_gates_super_8mm_133"));
    EXPECT_EQ(repository.list_keys({1}), all);
    // A key is listed once for each requested tag its gate carries, with the repeats side by side:
    // k0, k0, k1, k1 and so on. Callers that pass several tags must expect duplicates.
    const std::vector<std::uint64_t> twice = repository.list_keys({0, 1});
    ASSERT_EQ(twice.size(), 14u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(twice[2 * i], all[i]);
        EXPECT_EQ(twice[2 * i + 1], all[i]);
    }
    EXPECT_TRUE(repository.list_keys({5}).empty());
}

TEST(GateRepository, FindGateDefinitionNeverInserts) {
    const auto panavision = find_gate_definition("film_gates_ultra_panavision_65mm_276");
    ASSERT_TRUE(panavision);
    EXPECT_EQ(panavision->geometry.frame_size.x(), 8400.0f);
    EXPECT_EQ(panavision->geometry.frame_size.y(), 2808.0f);
    EXPECT_EQ(find_gate_definition("film_gates_ultra_panavision_65mm_276"), panavision);
    EXPECT_FALSE(find_gate_definition(""));
    EXPECT_FALSE(find_gate_definition("film_gates_imax"));
    // Counted after the two misses above, since a lookup that inserted an empty entry would raise
    // the total.
    EXPECT_EQ(GateRepository::instance().list_keys({}).size(), 7u);
}

}  // namespace
}  // namespace talvoren
