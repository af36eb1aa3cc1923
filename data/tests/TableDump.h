// Every row of the tables that line operations change, as text, so a test can compare a file before
// and after a rolled-back operation row by row.
#pragma once

#include "platform/db/Database.h"

#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> DumpLineTables(const std::filesystem::path& path)
{
    std::vector<std::string> rows;
    auto db = platform::db::Database::open(path);
    for (const char* table : {"EstItem", "TreeData", "KoSyuWinDt"}) {
        const int columns = static_cast<int>(db->columns(table).size());
        auto statement = db->prepare(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
        while (statement.step()) {
            std::string row = table;
            for (int c = 0; c < columns; ++c)
                row += "|" + (statement.isNull(c) ? std::string("NULL") : statement.columnText(c));
            rows.push_back(row);
        }
        statement.reset();
    }
    return rows;
}

// Name1 of the lines of node upperId in Order1 order.
inline std::vector<std::string> LineNames(const std::filesystem::path& path, long upperId)
{
    std::vector<std::string> names;
    auto db = platform::db::Database::open(path);
    auto statement = db->prepare("SELECT Name1 FROM EstItem WHERE UpperID = ?1 ORDER BY Order1");
    statement.bindAll({upperId});
    while (statement.step())
        names.push_back(statement.columnText(0));
    statement.reset();
    return names;
}

inline long CountRows(const std::filesystem::path& path, const std::string& sql, long id)
{
    auto db = platform::db::Database::open(path);
    auto value = db->queryValue(sql, {id});
    return value ? static_cast<long>(value->toInt64()) : -1;
}
