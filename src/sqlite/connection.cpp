/*
 * Wraps SQLite connections, prepared statements and transactions in objects that release their
 * handles on destruction, and throws std::system_error when opening, preparing, binding or running
 * fails. A Statement is prepared on a Connection, bound with parameters counted from 1, stepped,
 * and read by columns counted from 0. A Transaction begins in its constructor and rolls back in
 * its destructor unless commit succeeded. Statements and transactions refer to their Connection
 * without owning it, so they must not be used after it is gone.
 */
#include "src/sqlite/connection.h"

#include <sqlite3.h>

#include <utility>

namespace talvoren::sqlite {

namespace {

class SqliteCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "sqlite"; }
    std::string message(int value) const override { return sqlite3_errstr(value); }
};

// Throws with the connection's message, which names what went wrong more closely than the code.
[[noreturn]] void throw_error(int code, sqlite3* db) {
    // Copied into a string at once, because a later call on the connection may overwrite SQLite's
    // message buffer.
    const std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw std::system_error(code, error_category(), text);
}

// Fits only calls that report success as SQLITE_OK; sqlite3_step answers with SQLITE_ROW or
// SQLITE_DONE, so step sorts its codes itself.
void check(int code, sqlite3* db) {
    if (code != SQLITE_OK) {
        throw_error(code, db);
    }
}

}  // namespace

const std::error_category& error_category() {
    // Error categories are compared by address, so every caller has to get this same object.
    static const SqliteCategory category;
    return category;
}

Connection::Connection(const std::string& path, OpenMode mode) {
    const int flags = mode == OpenMode::read_only ? SQLITE_OPEN_READONLY
                                                  : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int code = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. It must be closed here, since
        // a constructor that throws never reaches its destructor, and the message must be copied
        // before the close frees it.
        std::string text = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::system_error(code, error_category(), text + ": " + path);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A misspelt name in double quotes must fail instead of turning into a string literal.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // A locked database is retried for up to busy_timeout_ms before the call fails as busy.
    sqlite3_busy_timeout(db_, busy_timeout_ms);
}

Connection::~Connection() {
    // Unlike sqlite3_close, this accepts statements not yet finalized and frees the connection
    // after the last of them.
    sqlite3_close_v2(db_);
}

void Connection::execute(const std::string& sql) {
    // Runs each of the semicolon-separated statements in turn and discards any rows.
    check(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), db_);
}

Statement Connection::prepare(const std::string& sql) {
    return Statement(*this, sql);
}

Statement::Statement(Connection& connection, const std::string& sql) : db_(connection.handle()) {
    const char* tail = nullptr;
    // Compiles only the first statement of the text; several at once belong in
    // Connection::execute.
    check(sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement_, &tail),
          db_);
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

void Statement::bind(int index, const Value& value) {
    int code = SQLITE_OK;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        code = sqlite3_bind_int64(statement_, index, *integer);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the value may be destroyed as soon
        // as bind returns.
        code = sqlite3_bind_text64(statement_, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    } else {
        const Blob& blob = std::get<Blob>(value);
        // An empty vector has no data pointer; a zero-length blob is still a blob, not NULL.
        code = blob.empty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                            : sqlite3_bind_blob64(statement_, index, blob.data(), blob.size(),
                                                  SQLITE_TRANSIENT);
    }
    check(code, db_);
}

void Statement::bind_all(const std::vector<Value>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite counts parameters from 1, so values[0] goes to parameter 1.
        bind(static_cast<int>(i + 1), values[i]);
    }
}

bool Statement::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    throw_error(code, db_);
}

void Statement::run() {
    // Steps to the end and ignores any rows, for statements run for their effect.
    while (step()) {
    }
}

std::int64_t Statement::column_int64(int index) const {
    return sqlite3_column_int64(statement_, index);
}

std::string Statement::column_text(int index) const {
    // The text is fetched before its size because the fetch may convert the value, and the size
    // must be that of the converted text. SQL NULL becomes an empty string.
    const auto* text = sqlite3_column_text(statement_, index);
    const int size = sqlite3_column_bytes(statement_, index);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

Blob Statement::column_blob(int index) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
    const int size = sqlite3_column_bytes(statement_, index);
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both read back
    // as an empty Blob.
    return data != nullptr ? Blob(data, data + size) : Blob();
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    // If BEGIN throws, the object was never constructed and no rollback is attempted.
    connection_.execute("BEGIN");
}

Transaction::~Transaction() {
    if (open_) {
        // Nothing may escape a destructor; a failed rollback leaves SQLite to undo the journal.
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    connection_.execute("COMMIT");
    // Cleared only after COMMIT succeeded; if it throws, the destructor still rolls back.
    open_ = false;
}

// Doubles each quote inside the name, so a"b becomes "a""b" and cannot end the identifier early.
std::string quote_identifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

}  // namespace talvoren::sqlite
