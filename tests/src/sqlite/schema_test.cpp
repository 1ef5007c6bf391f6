/*
 * Runs sync_schema on scratch databases that start in different states and compares the reported
 * result with what the table then holds. The target is the one definition built by items(), while
 * each case brings the DDL for its starting state. Separate tests cover indexes over two syncs in
 * a row and a sync that fails, which has to throw and leave the old table readable.
 */
#include "src/sqlite/schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/scratch.h"

namespace talvoren::sqlite {
namespace {

using talvoren::test::TempFolder;

// Sets only the name and the type; items() overrides further fields where a column needs them.
ColumnSchema column(const char* name, ColumnType type) {
    ColumnSchema schema;
    schema.name = name;
    schema.type = type;
    return schema;
}

// The definition every case syncs to.
TableSchema items() {
    ColumnSchema index = column("index", ColumnType::integer);
    // An INTEGER PRIMARY KEY is SQLite's rowid, so a row inserted without it gets the largest
    // index plus one. That is where the index in new_row comes from: after a row 3 the next one is
    // 4.
    index.primary_key = index.unique = true;
    ColumnSchema weight = column("weight", ColumnType::integer);
    // No case inserts a weight of 7, so a 7 in the expected rows can only come from a default.
    weight.default_value = std::int64_t{7};
    return {"items", {index, column("name", ColumnType::text), weight}};
}

// Turns each row into "index name weight", such as "1 a 2". SELECT * is read by position, so the
// column order in the file matters too. Sorting by the first column puts the row with the largest
// index last.
std::vector<std::string> rows(Connection& connection) {
    Statement statement = connection.prepare("SELECT * FROM items ORDER BY 1");
    std::vector<std::string> out;
    while (statement.step()) {
        out.push_back(std::to_string(statement.column_int64(0)) + " " + statement.column_text(1) +
                      " " + std::to_string(statement.column_int64(2)));
    }
    return out;
}

// One starting state of the file and what the sync must make of it. rows_after is compared before
// the extra insert, new_row after it.
struct SyncCase {
    const char* name;
    const char* file_ddl;  // run before the sync; empty for a new file
    SyncResult result;
    std::vector<std::string> rows_after;
    // A row inserted with its name alone afterwards: the file's own default stands.
    const char* new_row;
};

class SchemaSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SchemaSync, BringsTheFileToTheDefinition) {
    const TempFolder folder;
    Connection connection(folder / "a.db", OpenMode::read_write_create);
    connection.execute(GetParam().file_ddl);
    const auto results = sync_schema(connection, Schema{{}, {items()}}, true);
    EXPECT_EQ(results.at("items"), GetParam().result);
    EXPECT_EQ(rows(connection), GetParam().rows_after);
    connection.execute("INSERT INTO items (name) VALUES ('new')");
    // The inserted row has the largest index, so it is the last one.
    EXPECT_EQ(rows(connection).back(), GetParam().new_row);
}

// A differing default alone does not count as a difference: the file whose weight defaults to 1 is
// reported in sync, and its new row gets 1. A missing weight is added in place, so the old row
// reads 7. With an extra or retyped column the table is rebuilt and the shared columns are copied,
// so "3 a 2" survives while new rows get the default 7 from the definition.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaSync,
    ::testing::Values(
        SyncCase{"NewFile", "SELECT 1", SyncResult::new_table_created, {}, "1 new 7"},
        SyncCase{"InSync",
                 "CREATE TABLE items (\"index\" INTEGER UNIQUE PRIMARY KEY NOT NULL, name TEXT NOT "
                 "NULL, weight INTEGER DEFAULT 7 NOT NULL); INSERT INTO items VALUES (1, 'a', 2)",
                 SyncResult::already_in_sync,
                 {"1 a 2"},
                 "2 new 7"},
        SyncCase{"OtherDefaultOnly",
                 "CREATE TABLE items (\"index\" INTEGER UNIQUE PRIMARY KEY NOT NULL, name TEXT NOT "
                 "NULL, weight INTEGER DEFAULT 1 NOT NULL); INSERT INTO items VALUES (1, 'a', 2); "
                 "CREATE TABLE other (x INTEGER)",
                 SyncResult::already_in_sync,
                 {"1 a 2"},
                 "2 new 1"},
        SyncCase{"MissingColumnWithDefaultIsAdded",
                 "CREATE TABLE items (\"index\" INTEGER UNIQUE PRIMARY KEY NOT NULL, name TEXT NOT "
                 "NULL); INSERT INTO items VALUES (1, 'a')",
                 SyncResult::new_columns_added,
                 {"1 a 7"},
                 "2 new 7"},
        SyncCase{"ExtraColumnRebuildsKeepingCommonColumns",
                 "CREATE TABLE items (\"index\" INTEGER PRIMARY KEY NOT NULL, name TEXT NOT NULL, "
                 "weight INTEGER NOT NULL, old BLOB); INSERT INTO items VALUES (1, 'a', 2, x'00')",
                 SyncResult::dropped_and_recreated,
                 {"1 a 2"},
                 "2 new 7"},
        SyncCase{"ChangedTypeRebuilds",
                 "CREATE TABLE items (\"index\" INTEGER PRIMARY KEY NOT NULL, name BLOB NOT NULL, "
                 "weight INTEGER NOT NULL); INSERT INTO items VALUES (3, 'a', 2)",
                 SyncResult::dropped_and_recreated,
                 {"3 a 2"},
                 "4 new 7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchemaSyncIndexes, CreatedOnceWithTheirUniqueness) {
    const TempFolder folder;
    Connection connection(folder / "a.db", OpenMode::read_write_create);
    const Schema schema{{IndexSchema{"idx_name", "items", {"name"}, false},
                         IndexSchema{"idx_name_weight", "items", {"name", "weight"}, true}},
                        {items()}};
    sync_schema(connection, schema, true);
    // The second run finds the table and both indexes in place and must report nothing to do.
    EXPECT_EQ(sync_schema(connection, schema, true).at("items"), SyncResult::already_in_sync);
    // Origin 'c' picks the indexes made by CREATE INDEX and leaves out those SQLite makes itself
    // for UNIQUE or PRIMARY KEY constraints.
    Statement statement = connection.prepare(
        "SELECT name, \"unique\" FROM pragma_index_list('items') WHERE origin = 'c' ORDER BY name");
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.column_text(0), "idx_name");
    EXPECT_EQ(statement.column_int64(1), 0);
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.column_text(0), "idx_name_weight");
    EXPECT_EQ(statement.column_int64(1), 1);
    EXPECT_FALSE(statement.step());
}

TEST(SchemaSyncFailure, LeavesTheFileAsItWas) {
    const TempFolder folder;
    Connection connection(folder / "a.db", OpenMode::read_write_create);
    // A new NOT NULL column without a default cannot be filled for the row that is there.
    connection.execute(
        "CREATE TABLE items (\"index\" INTEGER PRIMARY KEY NOT NULL, weight "
        "INTEGER NOT NULL); INSERT INTO items VALUES (1, 2)");
    EXPECT_THROW(sync_schema(connection, Schema{{}, {items()}}, true), std::system_error);
    // The old columns and the row must still be readable, so a sync that fails midway may not
    // leave the table dropped or half rebuilt.
    Statement statement = connection.prepare("SELECT \"index\", weight FROM items");
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.column_int64(1), 2);
}

}  // namespace
}  // namespace talvoren::sqlite
