/*
 * Takes a plain struct to a SQLite table and back through insert, select, update, set_where and
 * remove. One shared table description ties the struct's members to columns. The fixture syncs
 * that description's schema into a new scratch database before each test, so every test starts
 * without rows.
 */
#include "src/sqlite/table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"

namespace talvoren::sqlite {
namespace {

using talvoren::test::TempFolder;

// Mixes integers of several widths and signs with text, a bool and a blob. The tests fill it by
// position, so the order of the members matters to them.
struct Item {
    std::int32_t index = 0;
    std::string name;
    std::uint64_t hash = 0;
    std::uint16_t revision = 0;
    bool flag = false;
    Blob data;
};

// Built on the first call and then shared by all tests, which is why it is handed out as a const
// reference.
const Table<Item>& item_table() {
    static const Table<Item> table(
        "items",
        {column("index", &Item::index, key(true)), column("name", &Item::name),
         column("hash", &Item::hash), column("revision", &Item::revision),
         column("flag", &Item::flag, default_to(std::int64_t{1})), column("data", &Item::data)});
    return table;
}

class TableTest : public ::testing::Test {
  protected:
    void SetUp() override { sync_schema(connection, Schema{{}, {item_table().schema()}}, true); }

    // Returns the names in the order the rows arrive. An empty where selects every row.
    std::vector<std::string> names(const std::optional<Condition>& where,
                                   const std::vector<Order>& order) {
        std::vector<std::string> out;
        for (const Item& item : select(connection, item_table(), where, order)) {
            out.push_back(item.name);
        }
        return out;
    }

    // Must stay declared before connection: the path is taken from it during construction, and in
    // destruction the connection closes before the folder goes.
    TempFolder folder;
    Connection connection{folder / "a.db", OpenMode::read_write_create};
};

TEST_F(TableTest, InsertLeavesTheRowidToSqliteAndKeepsEveryValue) {
    // The index 99 is not stored; the rows come back as 1 and 2. The hash has its top bit set and
    // so exceeds the signed 64-bit maximum, and 65535 is the largest revision.
    const Item item{99, "b", 0xcbf29ce484222325ull, 65535, true, {0, 1, 255}};
    insert(connection, item_table(), item);
    insert(connection, item_table(), Item{99, "a", 1, 2, false, {}});
    const std::vector<Item> rows = select(connection, item_table());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].index, 1);
    EXPECT_EQ(rows[1].index, 2);
    EXPECT_EQ(rows[0].hash, 0xcbf29ce484222325ull);
    EXPECT_EQ(rows[0].revision, 65535);
    EXPECT_TRUE(rows[0].flag);
    EXPECT_EQ(rows[0].data, (Blob{0, 1, 255}));
    EXPECT_TRUE(rows[1].data.empty());
    // The hash keeps its bit pattern in the signed column.
    Statement raw = connection.prepare("SELECT hash FROM items WHERE \"index\" = 1");
    ASSERT_TRUE(raw.step());
    EXPECT_EQ(raw.column_int64(0), static_cast<std::int64_t>(0xcbf29ce484222325ull));
}

TEST_F(TableTest, SelectFiltersAndOrders) {
    // Rows get the indexes 1 to 4 in this order, so "b" has index 3. It is also the only one with
    // flag false, since "B" differs from 'b'.
    for (const char* name : {"c", "a", "b", "B"}) {
        insert(connection, item_table(), Item{0, name, 5, 1, name[0] != 'b', {}});
    }
    // Names compare by their bytes, so the capital B sorts before a.
    EXPECT_EQ(names({}, {{"name"}}), (std::vector<std::string>{"B", "a", "b", "c"}));
    // The true in the order asks for descending.
    EXPECT_EQ(names(equals("flag", true), {{"name", true}}),
              (std::vector<std::string>{"c", "a", "B"}));
    EXPECT_EQ(names(equals("flag", false) || constant(true), {{"name"}}).size(), 4u);
    EXPECT_EQ(names(equals("flag", false) && constant(false), {}).size(), 0u);
    // Both bounds include their value, so together they select just index 3.
    EXPECT_EQ(names(at_least("index", 3) && at_most("index", 3), {}),
              std::vector<std::string>{"b"});
}

TEST_F(TableTest, UpdateByKeySetWhereAndRemove) {
    insert(connection, item_table(), Item{0, "a", 1, 1, false, {}});
    insert(connection, item_table(), Item{0, "b", 2, 1, false, {}});
    // Read back first because the database assigned the index, which update needs to find the row.
    Item first = select(connection, item_table(), equals("name", std::string("a")))[0];
    first.revision = 7;
    update(connection, item_table(), first);
    set_where(connection, item_table().schema(), {{"hash", to_value(std::uint64_t{9})}},
              equals("name", std::string("b")));
    const std::vector<Item> rows = select(connection, item_table(), {}, {{"index"}});
    EXPECT_EQ(rows[0].revision, 7);
    EXPECT_EQ(rows[1].hash, 9u);
    // set_where writes only the columns it is given, so the revision keeps its 1.
    EXPECT_EQ(rows[1].revision, 1);
    // Row "a" now has revision 7 and stays; "b" with 1 is removed.
    remove(connection, item_table().schema(), at_most("revision", 1));
    EXPECT_EQ(names({}, {}), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace talvoren::sqlite
