/*
 * Checks the order and contents of the print media list, both on local lists and on the
 * process-wide one. A rebuild starts over from a table of media and drops what was added before;
 * add then places a medium in front of the last entry. Expected orders are compared as id
 * sequences, while full entries are compared where hashes and flags matter.
 */
#include "states/print_media.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoren::states {
namespace {

// Reduces the list to its ids, in list order, so that order and membership are checked by one
// comparison.
std::vector<std::string> ids(const PrintMediaList& list) {
    std::vector<std::string> result;
    for (const PrintMedia& media : list.entries()) {
        result.push_back(media.id);
    }
    return result;
}

const std::string bundle = std::string(TALVOREN_STATES_FIXTURES) + "/bundles/mlut";

TEST(PrintMediaList, RebuildListsTheBuiltInMediaWithTheirHashes) {
    PrintMediaList list;
    list.rebuild(builtin_print_media(), bundle);
    const std::vector<PrintMedia> entries = list.entries();
    ASSERT_EQ(entries.size(), 3u);
    const PrintMedia expected[] = {
        {"linear", "Linear", "", 0, true, false, true, false, false, true},
        {"cineon:film-log", "Cineon Film Log", "", 0, true, true, false, false, true, true},
        {"kodak:endura-glossy:paper", "Kodak Endura Glossy Paper", "", 0, true, false, false, false,
         false, true},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PrintMedia with_hash = expected[i];
        // The table leaves hash at 0 and it is filled in here from the id. Since this uses the
        // same function as the list, the fixed number after the loop is what catches a change in
        // string_hash itself.
        with_hash.hash = string_hash(with_hash.id);
        EXPECT_EQ(entries[i], with_hash) << i;
    }
    EXPECT_EQ(string_hash("linear"), 0xac3191c5ecc66e60ull);  // FNV-1a of "linear"
}

TEST(PrintMediaList, AddedMediaCollectBeforeTheLastBuiltIn) {
    PrintMediaList list;
    list.rebuild(builtin_print_media(), bundle);
    list.add("a", "Medium A", "a.mlut");
    list.add("b", "Medium B", "b.mlut");
    // Adding a gives linear, cineon, a, kodak; adding b then puts it before kodak again and so
    // behind a. Added media keep the order in which they were added.
    EXPECT_EQ(ids(list), (std::vector<std::string>{"linear", "cineon:film-log", "a", "b",
                                                   "kodak:endura-glossy:paper"}));
    const PrintMedia added = list.entries()[2];
    EXPECT_EQ(added.caption, "Medium A");
    EXPECT_EQ(added.path, "a.mlut");
    EXPECT_EQ(added.hash, string_hash("a"));
    EXPECT_FALSE(added.builtin);
    EXPECT_TRUE(added.compensate_paper);
    EXPECT_FALSE(added.normalize);
    EXPECT_TRUE(added.iso_adjustable);
    EXPECT_FALSE(added.cineon_print_space);
    EXPECT_TRUE(added.user_storage);

    // Rebuilding without extra media forgets a and b, so a caller that wants to keep them must
    // pass them again.
    list.rebuild(builtin_print_media(), bundle);
    EXPECT_EQ(ids(list).size(), 3u);
}

TEST(PrintMediaList, ARebuildWithAddedMediaPlacesThemAsAddDoes) {
    PrintMediaList list;
    list.rebuild(builtin_print_media(), bundle, {{"a", "Medium A", "a.mlut"}, {"b", "B", ""}});
    EXPECT_EQ(ids(list), (std::vector<std::string>{"linear", "cineon:film-log", "a", "b",
                                                   "kodak:endura-glossy:paper"}));
    PrintMediaList added_one_by_one;
    added_one_by_one.rebuild(builtin_print_media(), bundle);
    added_one_by_one.add("a", "Medium A", "a.mlut");
    added_one_by_one.add("b", "B", "");
    EXPECT_EQ(list.entries(), added_one_by_one.entries());

    // With an empty table there is no built-in entry to stay in front of, and the added medium
    // stands alone.
    list.rebuild({}, bundle, {{"c", "C", ""}});
    EXPECT_EQ(ids(list), (std::vector<std::string>{"c"}));
}

// An empty list has no last entry to insert before, so add needs this case handled apart, both on
// a new list and after a rebuild from nothing.
TEST(PrintMediaList, AddingToAnEmptyListAppends) {
    PrintMediaList list;
    list.add("a", "Medium A", "a.mlut");
    EXPECT_EQ(ids(list), (std::vector<std::string>{"a"}));
    list.rebuild({}, bundle);
    EXPECT_TRUE(list.entries().empty());
    list.add("b", "Medium B", "");
    EXPECT_EQ(ids(list), (std::vector<std::string>{"b"}));
}

TEST(PrintMediaList, AMediumWithAFileIsListedOnlyWhenTheFileIsThere) {
    std::vector<PrintMedia> table = builtin_print_media();
    // All three insertions go to position 1, so the table ends up in reverse order of these lines:
    // linear, fileless, present, absent. An empty path skips the file check, and absent is left
    // out because its file is not in the bundle.
    table.insert(table.begin() + 1, {"absent", "Absent", "absent.mlut"});
    table.insert(table.begin() + 1, {"present", "Present", "present.mlut"});
    table.insert(table.begin() + 1, {"fileless", "No File", ""});
    PrintMediaList list;
    list.rebuild(table, bundle);
    EXPECT_EQ(ids(list),
              (std::vector<std::string>{"linear", "fileless", "present", "cineon:film-log",
                                        "kodak:endura-glossy:paper"}));
}

TEST(PrintMediaList, TheProcessWideListStartsWithTheBuiltInMedia) {
    print_media_list();
    EXPECT_EQ(ids(print_media_list_instance()),
              (std::vector<std::string>{"linear", "cineon:film-log", "kodak:endura-glossy:paper"}));
    add_print_media("x", "X", "x.mlut");
    EXPECT_EQ(ids(print_media_list_instance())[2], "x");
    // This rebuild drops x again, so the shared list does not carry it into other tests in the
    // same process.
    print_media_list();
    EXPECT_EQ(ids(print_media_list_instance()).size(), 3u);
}

}  // namespace
}  // namespace talvoren::states
