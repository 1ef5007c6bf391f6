#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/sqlite/connection.h"
#include "src/sqlite/schema.h"

// Typed rows: a table definition maps each column to a member of a row struct, and the queries
// below read and write whole rows through it. Conditions carry their values as parameters.

namespace talvoren::sqlite {

template <class T>
concept ColumnValue = std::integral<T> || std::same_as<T, std::string> || std::same_as<T, Blob>;

// Integers keep their bit pattern in SQLite's signed 64-bit INTEGER; a narrower field takes the
// low bits back.
template <ColumnValue T>
Value to_value(const T& value) {
    if constexpr (std::same_as<T, bool>) {
        return std::int64_t{value ? 1 : 0};
    } else if constexpr (std::integral<T>) {
        return static_cast<std::int64_t>(value);
    } else {
        return value;
    }
}

template <ColumnValue T>
T read_column(const Statement& statement, int index) {
    if constexpr (std::same_as<T, bool>) {
        return statement.column_int64(index) != 0;
    } else if constexpr (std::integral<T>) {
        return static_cast<T>(statement.column_int64(index));
    } else if constexpr (std::same_as<T, std::string>) {
        return statement.column_text(index);
    } else {
        return statement.column_blob(index);
    }
}

template <ColumnValue T>
constexpr ColumnType column_type_of() {
    if constexpr (std::integral<T>) {
        return ColumnType::integer;
    } else if constexpr (std::same_as<T, std::string>) {
        return ColumnType::text;
    } else {
        return ColumnType::blob;
    }
}

struct ColumnOptions {
    bool primary_key = false;
    bool unique = false;
    std::optional<Value> default_value;
};

// PRIMARY KEY, with UNIQUE before it when asked.
inline ColumnOptions key(bool unique = false) {
    ColumnOptions options;
    options.primary_key = true;
    options.unique = unique;
    return options;
}

inline ColumnOptions default_to(Value value) {
    ColumnOptions options;
    options.default_value = std::move(value);
    return options;
}

template <class Row>
struct Field {
    ColumnSchema schema;
    std::function<Value(const Row&)> get;
    std::function<void(Row&, const Statement&, int)> set;
};

// A NOT NULL column bound to a member of the row.
template <class Row, ColumnValue T>
Field<Row> column(std::string name, T Row::*member, ColumnOptions options = {}) {
    ColumnSchema schema{std::move(name),
                        column_type_of<T>(),
                        options.primary_key,
                        options.unique,
                        true,
                        std::move(options.default_value)};
    return {std::move(schema), [member](const Row& row) { return to_value(row.*member); },
            [member](Row& row, const Statement& statement, int index) {
                row.*member = read_column<T>(statement, index);
            }};
}

template <class Row>
class Table {
  public:
    Table(std::string name, std::vector<Field<Row>> fields) : fields_(std::move(fields)) {
        schema_.name = std::move(name);
        for (const Field<Row>& field : fields_) {
            schema_.columns.push_back(field.schema);
        }
    }

    const TableSchema& schema() const { return schema_; }
    const std::vector<Field<Row>>& fields() const { return fields_; }

  private:
    TableSchema schema_;
    std::vector<Field<Row>> fields_;
};

// A WHERE clause: SQL from column names in code, with a '?' for every value.
struct Condition {
    std::string sql;
    std::vector<Value> parameters;
};

Condition operator&&(Condition left, Condition right);
Condition operator||(Condition left, Condition right);

Condition compare(std::string_view column, const char* op, Value value);

template <ColumnValue T>
Condition equals(std::string_view column, const T& value) {
    return compare(column, "=", to_value(value));
}
template <ColumnValue T>
Condition at_least(std::string_view column, const T& value) {
    return compare(column, ">=", to_value(value));
}
template <ColumnValue T>
Condition at_most(std::string_view column, const T& value) {
    return compare(column, "<=", to_value(value));
}
// A constant operand, bound like any other value.
Condition constant(bool value);

struct Order {
    std::string column;
    bool descending = false;
};

std::string select_sql(const TableSchema& table, const Condition* where,
                       const std::vector<Order>& order);
std::string insert_sql(const TableSchema& table);
std::string update_sql(const TableSchema& table);
std::string set_where_sql(const TableSchema& table, const std::vector<std::string>& columns,
                          const Condition& where);
std::string remove_sql(const TableSchema& table, const Condition* where);

template <class Row>
std::vector<Row> select(Connection& connection, const Table<Row>& table,
                        const std::optional<Condition>& where = {},
                        const std::vector<Order>& order = {}) {
    Statement statement =
        connection.prepare(select_sql(table.schema(), where ? &*where : nullptr, order));
    if (where) {
        statement.bind_all(where->parameters);
    }
    std::vector<Row> rows;
    while (statement.step()) {
        Row row{};
        for (std::size_t i = 0; i < table.fields().size(); ++i) {
            table.fields()[i].set(row, statement, static_cast<int>(i));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every column but the rowid, which SQLite assigns.
template <class Row>
void insert(Connection& connection, const Table<Row>& table, const Row& row) {
    Statement statement = connection.prepare(insert_sql(table.schema()));
    const ColumnSchema* rowid = table.schema().rowid_column();
    int parameter = 1;
    for (const Field<Row>& field : table.fields()) {
        if (rowid == nullptr || field.schema.name != rowid->name) {
            statement.bind(parameter++, field.get(row));
        }
    }
    statement.run();
}

// Every column but the key, matched by the key.
template <class Row>
void update(Connection& connection, const Table<Row>& table, const Row& row) {
    Statement statement = connection.prepare(update_sql(table.schema()));
    int parameter = 1;
    const Field<Row>* key = nullptr;
    for (const Field<Row>& field : table.fields()) {
        if (field.schema.primary_key) {
            key = &field;
        } else {
            statement.bind(parameter++, field.get(row));
        }
    }
    // update_sql has refused a table without a key.
    statement.bind(parameter, key->get(row));
    statement.run();
}

// UPDATE table SET columns = values WHERE condition.
void set_where(Connection& connection, const TableSchema& table,
               const std::vector<std::pair<std::string, Value>>& values, const Condition& where);

void remove(Connection& connection, const TableSchema& table, const Condition& where);

}  // namespace talvoren::sqlite
