#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/sqlite/connection.h"

// Tables and indexes described in code, and the schema sync that brings a file up to them.

namespace talvoren::sqlite {

enum class ColumnType { integer, text, blob };

struct ColumnSchema {
    std::string name;
    ColumnType type = ColumnType::integer;
    bool primary_key = false;
    bool unique = false;
    bool not_null = true;
    // A constant from code; schema sync ignores a change of it.
    std::optional<Value> default_value;
};

struct TableSchema {
    std::string name;
    std::vector<ColumnSchema> columns;

    // The column whose value SQLite assigns: an INTEGER PRIMARY KEY is the rowid.
    const ColumnSchema* rowid_column() const;
    const ColumnSchema* primary_key() const;
};

struct IndexSchema {
    std::string name;
    std::string table;
    std::vector<std::string> columns;
    bool unique = false;
};

struct Schema {
    std::vector<IndexSchema> indexes;
    std::vector<TableSchema> tables;
};

enum class SyncResult {
    already_in_sync,
    new_table_created,
    new_columns_added,
    // With preserve, the rows' common columns were copied into the new table.
    dropped_and_recreated,
};

std::string create_table_sql(const TableSchema& table);
std::string create_index_sql(const IndexSchema& index);

// Creates missing tables and indexes, adds missing columns that can be added, and rebuilds a
// table it cannot mend in place (a column changed its type, NOT NULL or key, a column is gone,
// or a new NOT NULL column has no default), copying the common columns when preserve is true.
// A changed DEFAULT alone counts as no change. All of it runs in one transaction.
std::map<std::string, SyncResult> sync_schema(Connection& connection, const Schema& schema,
                                              bool preserve);

}  // namespace talvoren::sqlite
