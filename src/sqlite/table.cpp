#include "src/sqlite/table.h"

#include <stdexcept>

namespace talvoren::sqlite {

namespace {

Condition combine(Condition left, const char* op, Condition right) {
    Condition both{"(" + left.sql + " " + op + " " + right.sql + ")", std::move(left.parameters)};
    both.parameters.insert(both.parameters.end(), std::make_move_iterator(right.parameters.begin()),
                           std::make_move_iterator(right.parameters.end()));
    return both;
}

std::string where_sql(const Condition* where) {
    return where != nullptr ? " WHERE " + where->sql : std::string();
}

}  // namespace

Condition operator&&(Condition left, Condition right) {
    return combine(std::move(left), "AND", std::move(right));
}

Condition operator||(Condition left, Condition right) {
    return combine(std::move(left), "OR", std::move(right));
}

Condition compare(std::string_view column, const char* op, Value value) {
    return {quote_identifier(column) + " " + op + " ?", {std::move(value)}};
}

Condition constant(bool value) {
    return {"?", {std::int64_t{value ? 1 : 0}}};
}

std::string select_sql(const TableSchema& table, const Condition* where,
                       const std::vector<Order>& order) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        sql += (i ? ", " : "") + quote_identifier(table.columns[i].name);
    }
    sql += " FROM " + quote_identifier(table.name) + where_sql(where);
    for (std::size_t i = 0; i < order.size(); ++i) {
        sql += (i ? ", " : " ORDER BY ") + quote_identifier(order[i].column) +
               (order[i].descending ? " DESC" : " ASC");
    }
    return sql;
}

std::string insert_sql(const TableSchema& table) {
    const ColumnSchema* rowid = table.rowid_column();
    std::string names;
    std::string marks;
    for (const ColumnSchema& column : table.columns) {
        if (&column == rowid) {
            continue;
        }
        names += (names.empty() ? "" : ", ") + quote_identifier(column.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + quote_identifier(table.name) + " (" + names + ") VALUES (" + marks +
           ")";
}

std::string update_sql(const TableSchema& table) {
    const ColumnSchema* key = table.primary_key();
    if (key == nullptr) {
        throw std::logic_error("table " + table.name + " has no key to update rows by");
    }
    std::vector<std::string> columns;
    for (const ColumnSchema& column : table.columns) {
        if (&column != key) {
            columns.push_back(column.name);
        }
    }
    return set_where_sql(table, columns, {quote_identifier(key->name) + " = ?", {}});
}

std::string set_where_sql(const TableSchema& table, const std::vector<std::string>& columns,
                          const Condition& where) {
    std::string sql = "UPDATE " + quote_identifier(table.name) + " SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + quote_identifier(columns[i]) + " = ?";
    }
    return sql + where_sql(&where);
}

std::string remove_sql(const TableSchema& table, const Condition* where) {
    return "DELETE FROM " + quote_identifier(table.name) + where_sql(where);
}

void set_where(Connection& connection, const TableSchema& table,
               const std::vector<std::pair<std::string, Value>>& values, const Condition& where) {
    std::vector<std::string> columns;
    std::vector<Value> parameters;
    for (const auto& [name, value] : values) {
        columns.push_back(name);
        parameters.push_back(value);
    }
    parameters.insert(parameters.end(), where.parameters.begin(), where.parameters.end());
    Statement statement = connection.prepare(set_where_sql(table, columns, where));
    statement.bind_all(parameters);
    statement.run();
}

void remove(Connection& connection, const TableSchema& table, const Condition& where) {
    Statement statement = connection.prepare(remove_sql(table, &where));
    statement.bind_all(where.parameters);
    statement.run();
}

}  // namespace talvoren::sqlite
