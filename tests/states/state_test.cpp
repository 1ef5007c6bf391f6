/*
 * Checks the whole State record: its defaults, its JSON document, saving through a resolver or to
 * a failing stream, copying, and the shared default instance. Most JSON tests go through saved(),
 * which turns a State into text, and then compare that text with a fixture or load it into a
 * second State. A resolver works on a copy of the state during a save, so the tests look at both
 * the document and the original. The last tests use threads to check what may be shared between
 * them.
 */
#include "states/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <thread>
#include <vector>

#include "json_test_util.h"
#include "tests/platform/small_stack.h"

namespace talvoren {
namespace {

using test::read_fixture;
using test::replace_once;

// Gives the document as text. A failed save is recorded as a test failure but does not stop the
// caller, which then gets whatever had reached the stream.
std::string saved(const State& state, const ProfileResolver& resolve = {}) {
    std::ostringstream out;
    const Error error = state.save_state(out, resolve);
    EXPECT_FALSE(error) << error.message();
    return out.str();
}

TEST(StateDefaults, EveryMemberHasItsRecordDefaults) {
    const State state;
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.input, states::Input{});
    EXPECT_EQ(state.film, states::FilmProfile{});
    EXPECT_EQ(state.film_compression, states::FilmCompression{});
    EXPECT_EQ(state.expand, states::Expand{});
    EXPECT_EQ(state.print_options, states::Print{});
    EXPECT_EQ(state.grain_options, states::Grain{});
    EXPECT_EQ(state.halation_options, states::Halation{});
    EXPECT_EQ(state.bloom_options, states::Bloom{});
    EXPECT_EQ(state.vignette_options, states::Vignette{});
    EXPECT_EQ(state.film_damage, states::FilmDamage{});
    EXPECT_EQ(state.film_breath, states::FilmBreath{});
    EXPECT_EQ(state.gate_weave, states::GateWeave{});
    EXPECT_EQ(state.blur, states::Blur{});
    EXPECT_EQ(state.color_checker, states::ColorChecker{});
    EXPECT_EQ(state.output, states::Output{});
    EXPECT_EQ(state.export_options, states::Export{});
    EXPECT_EQ(state.overscan.id, "film_gates_academy_super_35mm_137");
}

TEST(StateJson, DefaultDocumentMatchesTheHandWrittenOne) {
    const std::string document = saved(State{});
    EXPECT_EQ(document, read_fixture("state_default.json"));
    EXPECT_EQ(document.back(), '}');
}

TEST(StateJson, SavedDocumentLoadsBackIntoAnEqualState) {
    // The changes touch a plain flag, nested settings, a profile id, one entry of the damage types
    // and the overscan, so a part that is not saved or not loaded makes the two states differ.
    State changed;
    changed.enabled = false;
    changed.bloom_options.bloom.diffusion_amount.value = 12.5f;
    changed.film.profile.id = "kodak-vision3-250d";
    changed.film_damage.period = 7;
    // This is a copy of the second damage type; the change reaches the state only through
    // set_damage_type.
    states::PatchState hairs = changed.film_damage.get_damage_types()[1];
    hairs.scale.value = 3;
    changed.film_damage.set_damage_type(hairs);
    changed.overscan.enabled = true;
    changed.overscan.flip = true;
    const std::string document = saved(changed);

    State loaded;
    const Error error = test::read_json(document, cereal::make_nvp("state", loaded));
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(loaded, changed);
    // Checked on its own, so the test holds whether or not the comparison of states looks at this
    // flag.
    EXPECT_TRUE(loaded.overscan.enabled);
    // Saving the loaded state again must give the same text, which also covers a value that the
    // comparison would miss.
    EXPECT_EQ(saved(loaded), document);
}

// Each member set here differs from its default, yet the document must stay equal to the default
// fixture. A new member that is not meant to be saved belongs in this list.
TEST(StateJson, NeverWritesTheUnsavedMembers) {
    State state;
    state.blur.red_radius.value = 99;
    state.color_checker.chart = 2;
    state.input.working_space.id = "aces_cct_ap1";
    state.output.clipping_colors.low = 0.5f;
    state.bloom_options.bloom.brightness_amplify.remap_max = 7;
    EXPECT_EQ(saved(state), read_fixture("state_default.json"));
}

TEST(StateJson, NaNIsWrittenAsABareWord) {
    State state;
    state.bloom_options.impact.value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(saved(state).find("\"value\": NaN"), std::string::npos);
}

TEST(StateJson, NaNAndInfinitiesAreReadBackFromBareWords) {
    State state;
    state.bloom_options.impact.value = std::numeric_limits<float>::quiet_NaN();
    state.bloom_options.saturation.value = std::numeric_limits<float>::infinity();
    state.bloom_options.saturation.min = -std::numeric_limits<float>::infinity();
    State loaded;
    // The states are compared member by member below because a NaN is unequal to itself, so
    // comparing the whole records could not succeed.
    const Error error = test::read_json(saved(state), cereal::make_nvp("state", loaded));
    ASSERT_FALSE(error) << error.message();
    EXPECT_TRUE(std::isnan(loaded.bloom_options.impact.value));
    EXPECT_EQ(loaded.bloom_options.saturation.value, std::numeric_limits<float>::infinity());
    EXPECT_EQ(loaded.bloom_options.saturation.min, -std::numeric_limits<float>::infinity());
}

TEST(StateJson, ADocumentNestedDeeperThanAnyStateIsRefused) {
    // A tampered document fails to read instead of exhausting the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The nesting sits in three places: as the value of the state, as brackets that are never
    // closed, and where a real document has a boolean. The last one gets past the opening members
    // before it meets the depth.
    const std::string documents[] = {
        R"({"state": )" + deep + "}",
        std::string(100000, '['),
        replace_once(saved(State{}), "\"cereal_class_version\": 7,\n        \"enabled\": true",
                     "\"cereal_class_version\": 7,\n        \"enabled\": " + deep),
    };
    // A reader that recursed once per bracket would need 100000 frames, so a small stack makes a
    // missing depth limit show at once.
    talvoren::test::run_on_small_stack([&] {
        for (const std::string& document : documents) {
            State loaded;
            const Error error = test::read_json(document, cereal::make_nvp("state", loaded));
            // The documents are at least 100000 characters long, so a failure prints just the
            // first 40.
            EXPECT_EQ(error.value(), 400) << document.substr(0, 40);
        }
    });
}

TEST(StateJson, SavingTwiceGivesTheSameDocument) {
    const State state;
    EXPECT_EQ(saved(state), saved(state));
}

TEST(StateSave, ResolvesACopyAndIgnoresTheResolversResult) {
    const State state;
    // The resolver changes the copy and then returns an error. saved() still expects success, so
    // the change must be written and the error dropped, while the id in the original stays empty.
    const std::string document = saved(state, [](State& copy) {
        copy.film.profile.id = "resolved-film";
        copy.film.profile.is_exist = true;
        return Error(make_error_code(602), "print profile missing");
    });
    EXPECT_NE(document.find("\"id\": \"resolved-film\""), std::string::npos);
    EXPECT_EQ(state.film.profile.id, "");
}

// The exception must not leave save_state: its text becomes the message of the returned error. The
// empty stream shows that the resolver runs before the first byte is written.
TEST(StateSave, AResolverExceptionIsError400AndWritesNothing) {
    std::ostringstream out;
    const Error error =
        State{}.save_state(out, [](State&) -> Error { throw std::runtime_error("storage gone"); });
    EXPECT_EQ(error.value(), 400);
    EXPECT_EQ(error.message(), "storage gone");
    EXPECT_TRUE(out.str().empty());
}

// A device that takes nothing, like a full disk.
class FullBuffer : public std::streambuf {
  protected:
    // The buffer has no put area, so each character arrives here, and the end-of-file result makes
    // the stream set badbit.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(StateSave, AFailingStreamIsReported) {
    FullBuffer full;
    std::ostream out(&full);
    const Error error = State{}.save_state(out);
    EXPECT_EQ(error.value(), 400);
    EXPECT_EQ(error.message(), "Could not write the state document");
}

TEST(StateSave, AThrowingStreamIsReported) {
    FullBuffer full;
    std::ostream out(&full);
    // With this mask the stream throws from inside the write instead of just setting its flag, and
    // save_state must turn that into an error too. The text comes from the standard library, so
    // the test only asks that there is one.
    out.exceptions(std::ios::badbit);
    const Error error = State{}.save_state(out);
    EXPECT_EQ(error.value(), 400);
    EXPECT_FALSE(error.message().empty());
}

// Changes a damage type and a profile id in the copy and looks for them in the source, so storage
// shared between the two would show.
TEST(StateCopies, AreIndependentSnapshots) {
    State source;
    State copy = source;
    states::PatchState dust = copy.film_damage.get_damage_types()[0];
    dust.amount.value = 100;
    copy.film_damage.set_damage_type(dust);
    copy.print_options.print_media.profile.id = "other";
    EXPECT_EQ(source.film_damage.get_damage_types()[0].amount.value, 4.0f);
    EXPECT_EQ(source.print_options.print_media.profile.id, "");
    EXPECT_FALSE(copy == source);
}

TEST(StateCopies, SelfAssignmentKeepsTheState) {
    State state;
    state.film_damage.period = 9;
    state.overscan.gate_shape_id = "film_gate_empty";
    const State before = state;
    // Assigning through a reference makes source and target the same object. An assignment that
    // cleared its target first, or locked the same mutex twice, would lose the damage types or
    // hang here.
    State& alias = state;
    state = alias;
    EXPECT_EQ(state, before);
    EXPECT_EQ(state.film_damage.get_damage_types().size(), 3u);
}

// Only the two locked members may be copied while another thread writes them (a whole State
// may not): assigned to each other from two threads, they neither deadlock nor tear.
TEST(StateCopies, LockedMembersAssignedToEachOtherFromTwoThreadsDoNotDeadlock) {
    State a;
    State b;
    // The two states start with different records: flip and gate_shape_id are set together in b
    // and left at their defaults in a.
    b.film_damage.period = 2;
    b.overscan.flip = true;
    b.overscan.gate_shape_id = "film_gate_empty";
    std::thread forward([&] {
        // Many rounds make it likely that the two directions overlap, which is when taking two
        // locks in opposite order would block both threads.
        for (int i = 0; i < 2000; ++i) {
            a.film_damage = b.film_damage;
            a.overscan = b.overscan;
        }
    });
    std::thread backward([&] {
        for (int i = 0; i < 2000; ++i) {
            b.film_damage = a.film_damage;
            b.overscan = a.overscan;
        }
    });
    forward.join();
    backward.join();
    // Every assignment copied one whole record onto the other, so the last left them equal.
    EXPECT_EQ(a.film_damage, b.film_damage);
    EXPECT_EQ(a.film_damage.get_damage_types().size(), 3u);
    EXPECT_EQ(a.overscan.flip, b.overscan.flip);
    EXPECT_EQ(a.overscan.gate_shape_id, b.overscan.gate_shape_id);
    // Flip is true exactly when the id is the one set in b. A torn copy, with flip from one record
    // and the id from the other, would break the pair.
    EXPECT_EQ(a.overscan.flip, a.overscan.gate_shape_id == "film_gate_empty");
}

TEST(DefaultState, IsOneInstanceWhicheverThreadAsksFirst) {
    // Sized before the threads start, so each one writes its own element without a lock and the
    // elements never move. They are read only after the joins.
    std::vector<const State*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &default_state(); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(std::set<const State*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(*seen[0], State{});
}

}  // namespace
}  // namespace talvoren
