#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A thin layer over SQLite's C API. Every failure throws std::system_error in the category
// below, whose what() carries SQLite's own message, so callers log database errors in the same
// form as other system errors. SQL text is built only from definitions written in code; every
// value travels as a bound parameter.

namespace talvoren::sqlite {

// The category of SQLite's result codes (primary and extended).
const std::error_category& error_category();

using Blob = std::vector<std::uint8_t>;
// A column value or a statement parameter: INTEGER, TEXT or BLOB.
using Value = std::variant<std::int64_t, std::string, Blob>;

enum class OpenMode {
    // Never creates the file and never writes to it.
    read_only,
    read_write_create,
};

class Statement;

// One connection, closed when destroyed. A short busy timeout lets a reader wait out another
// process's write instead of failing at once.
class Connection {
  public:
    static constexpr int busy_timeout_ms = 500;

    Connection(const std::string& path, OpenMode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs SQL that takes no parameters and returns no rows (schema statements only).
    void execute(const std::string& sql);
    Statement prepare(const std::string& sql);

    sqlite3* handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

// A prepared statement, finalised when destroyed.
class Statement {
  public:
    Statement(Connection& connection, const std::string& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Parameters count from 1.
    void bind(int index, const Value& value);
    void bind_all(const std::vector<Value>& values);
    // True while a row is available; false once the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::int64_t column_int64(int index) const;
    std::string column_text(int index) const;
    Blob column_blob(int index) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Begins a transaction; rolls it back when destroyed unless commit() ran.
class Transaction {
  public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

  private:
    Connection& connection_;
    bool open_ = true;
};

// An identifier in double quotes, so that names such as "index" are always taken as names.
std::string quote_identifier(std::string_view name);

}  // namespace talvoren::sqlite
