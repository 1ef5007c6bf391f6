#include "src/sqlite/schema.h"

#include <algorithm>
#include <cctype>

namespace talvoren::sqlite {

namespace {

const char* type_name(ColumnType type) {
    switch (type) {
        case ColumnType::integer:
            return "INTEGER";
        case ColumnType::text:
            return "TEXT";
        case ColumnType::blob:
            return "BLOB";
    }
    return "BLOB";
}

// Defaults come from code, never from input; text is quoted as an SQL string literal.
std::string literal(const Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*integer);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string quoted = "'";
        for (char c : *text) {
            quoted += c;
            if (c == '\'') {
                quoted += '\'';
            }
        }
        return quoted + "'";
    }
    std::string hex = "X'";
    static const char digits[] = "0123456789ABCDEF";
    for (std::uint8_t byte : std::get<Blob>(value)) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex + "'";
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

struct FileColumn {
    std::string name;
    std::string type;
    bool not_null;
    bool primary_key;
};

std::vector<FileColumn> file_columns(Connection& connection, const std::string& table) {
    Statement statement =
        connection.prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)");
    statement.bind(1, table);
    std::vector<FileColumn> columns;
    while (statement.step()) {
        columns.push_back({statement.column_text(0), upper(statement.column_text(1)),
                           statement.column_int64(2) != 0, statement.column_int64(3) != 0});
    }
    return columns;
}

bool table_exists(Connection& connection, const std::string& name) {
    Statement statement =
        connection.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    statement.bind(1, name);
    return statement.step();
}

std::string column_list(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + quote_identifier(name);
    }
    return list;
}

std::string column_sql(const ColumnSchema& column) {
    std::string sql = quote_identifier(column.name) + " " + type_name(column.type);
    if (column.unique) {
        sql += " UNIQUE";
    }
    if (column.primary_key) {
        sql += " PRIMARY KEY";
    }
    if (column.default_value) {
        sql += " DEFAULT " + literal(*column.default_value);
    }
    if (column.not_null) {
        sql += " NOT NULL";
    }
    return sql;
}

std::string create_table_sql_named(const TableSchema& table, const std::string& name) {
    std::string sql = "CREATE TABLE " + quote_identifier(name) + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        sql += (i ? ", " : "") + column_sql(table.columns[i]);
    }
    return sql + ")";
}

void rebuild(Connection& connection, const TableSchema& table,
             const std::vector<std::string>& common, bool preserve) {
    if (!preserve) {
        connection.execute("DROP TABLE " + quote_identifier(table.name));
        connection.execute(create_table_sql(table));
        return;
    }
    std::string backup = table.name + "_backup";
    for (int n = 1; table_exists(connection, backup); ++n) {
        backup = table.name + "_backup" + std::to_string(n);
    }
    connection.execute(create_table_sql_named(table, backup));
    if (!common.empty()) {
        connection.execute("INSERT INTO " + quote_identifier(backup) + " (" + column_list(common) +
                           ") SELECT " + column_list(common) + " FROM " +
                           quote_identifier(table.name));
    }
    connection.execute("DROP TABLE " + quote_identifier(table.name));
    connection.execute("ALTER TABLE " + quote_identifier(backup) + " RENAME TO " +
                       quote_identifier(table.name));
}

SyncResult sync_table(Connection& connection, const TableSchema& table, bool preserve) {
    if (!table_exists(connection, table.name)) {
        connection.execute(create_table_sql(table));
        return SyncResult::new_table_created;
    }
    std::vector<FileColumn> in_file = file_columns(connection, table.name);
    std::vector<std::string> common;
    std::vector<const ColumnSchema*> missing;
    bool must_rebuild = false;
    for (const ColumnSchema& column : table.columns) {
        const auto found = std::find_if(in_file.begin(), in_file.end(),
                                        [&](const FileColumn& c) { return c.name == column.name; });
        if (found == in_file.end()) {
            missing.push_back(&column);
            // SQLite cannot add a NOT NULL column without a default, nor a key.
            must_rebuild |=
                (column.not_null && !column.default_value) || column.primary_key || column.unique;
            continue;
        }
        common.push_back(column.name);
        must_rebuild |= found->type != type_name(column.type) ||
                        found->not_null != column.not_null ||
                        found->primary_key != column.primary_key;
        in_file.erase(found);
    }
    // Columns that the definition no longer has.
    must_rebuild |= !in_file.empty();
    if (must_rebuild) {
        rebuild(connection, table, common, preserve);
        return SyncResult::dropped_and_recreated;
    }
    for (const ColumnSchema* column : missing) {
        connection.execute("ALTER TABLE " + quote_identifier(table.name) + " ADD COLUMN " +
                           column_sql(*column));
    }
    return missing.empty() ? SyncResult::already_in_sync : SyncResult::new_columns_added;
}

}  // namespace

const ColumnSchema* TableSchema::rowid_column() const {
    const ColumnSchema* key = primary_key();
    return key != nullptr && key->type == ColumnType::integer ? key : nullptr;
}

const ColumnSchema* TableSchema::primary_key() const {
    for (const ColumnSchema& column : columns) {
        if (column.primary_key) {
            return &column;
        }
    }
    return nullptr;
}

std::string create_table_sql(const TableSchema& table) {
    return create_table_sql_named(table, table.name);
}

std::string create_index_sql(const IndexSchema& index) {
    return std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
           quote_identifier(index.name) + " ON " + quote_identifier(index.table) + " (" +
           column_list(index.columns) + ")";
}

std::map<std::string, SyncResult> sync_schema(Connection& connection, const Schema& schema,
                                              bool preserve) {
    Transaction transaction(connection);
    std::map<std::string, SyncResult> results;
    for (const TableSchema& table : schema.tables) {
        results[table.name] = sync_table(connection, table, preserve);
    }
    // After the tables: a rebuilt table lost its indexes with the old copy.
    for (const IndexSchema& index : schema.indexes) {
        connection.execute(create_index_sql(index));
    }
    transaction.commit();
    return results;
}

}  // namespace talvoren::sqlite
