/*
 * Runs connections, statements and transactions against real database files, each test in a
 * scratch folder of its own. A creating connection sets up the tables, and then the same
 * connection or a second, read-only one shows what is visible. Errors are expected as
 * std::system_error, whether they come from the constructor, execute or prepare.
 */
#include "src/sqlite/connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/platform/scratch.h"

namespace talvoren::sqlite {
namespace {

using talvoren::test::TempFolder;

TEST(SqliteConnection, ReadOnlyOpenOfMissingFileFailsInSqliteCategoryAndCreatesNothing) {
    const TempFolder folder;
    try {
        Connection connection(folder / "missing.db", OpenMode::read_only);
        FAIL() << "opened a missing file";
    } catch (const std::system_error& error) {
        EXPECT_EQ(&error.code().category(), &error_category());
        EXPECT_STREQ(error.code().category().name(), "sqlite");
    }
    // Checked after the failed open, so a database file created along the way would still be lying
    // here.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(SqliteConnection, ReadOnlyConnectionRefusesWrites) {
    const TempFolder folder;
    // The temporary connection is destroyed at the end of this statement, so the file and its
    // table exist before the reader opens it.
    Connection(folder / "a.db", OpenMode::read_write_create).execute("CREATE TABLE t (x INTEGER)");
    Connection reader(folder / "a.db", OpenMode::read_only);
    EXPECT_THROW(reader.execute("CREATE TABLE u (x INTEGER)"), std::system_error);
}

TEST(SqliteConnection, TransactionRollsBackUnlessCommitted) {
    const TempFolder folder;
    Connection connection(folder / "a.db", OpenMode::read_write_create);
    connection.execute("CREATE TABLE t (x TEXT)");
    const auto insert = [&](const std::string& text) {
        Statement statement = connection.prepare("INSERT INTO t (x) VALUES (?)");
        statement.bind(1, text);
        statement.run();
    };
    {
        // Goes out of scope without a commit, so its destructor has to undo the insert.
        Transaction dropped(connection);
        insert("lost");
    }
    {
        Transaction kept(connection);
        // A value is bound, never pasted into the SQL.
        insert("it's'); DROP TABLE t; --");
        kept.commit();
    }
    Statement rows = connection.prepare("SELECT x FROM t");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.column_text(0), "it's'); DROP TABLE t; --");
    // The end after a single row shows that "lost" was never stored.
    EXPECT_FALSE(rows.step());
}

TEST(SqliteConnection, ReaderWaitsOutAnotherConnectionsWrite) {
    const TempFolder folder;
    Connection writer(folder / "a.db", OpenMode::read_write_create);
    writer.execute("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)");
    // The transaction is left open, so the new value 2 stays hidden from other connections until
    // the thread below commits.
    writer.execute("BEGIN EXCLUSIVE; UPDATE t SET x = 2");
    // Well inside the busy timeout, the writer commits while the reader waits.
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(Connection::busy_timeout_ms / 5));
        writer.execute("COMMIT");
    });
    Connection reader(folder / "a.db", OpenMode::read_only);
    std::int64_t value = 0;
    EXPECT_NO_THROW({
        Statement statement = reader.prepare("SELECT x FROM t");
        ASSERT_TRUE(statement.step());
        value = statement.column_int64(0);
    });
    // The thread uses writer by reference and must end before writer is destroyed.
    commit.join();
    // 2 rather than 1 shows that the read finished after the commit.
    EXPECT_EQ(value, 2);
}

TEST(SqliteConnection, MisspeltQuotedNameIsAnErrorNotAString) {
    const TempFolder folder;
    Connection connection(folder / "a.db", OpenMode::read_write_create);
    connection.execute("CREATE TABLE t (x INTEGER)");
    // SQLite can take an unknown double-quoted name for a string literal, and the query would then
    // compile. Here prepare itself has to throw, before any step.
    EXPECT_THROW(connection.prepare("SELECT \"y\" FROM t"), std::system_error);
}

}  // namespace
}  // namespace talvoren::sqlite
