// Engine tests with the undo store: an undo store on the fixture's temporary data folder, wired into
// the fake host, and a full dump of a file's undoable tables to compare states row by row.
#pragma once

#include "data/EstUndoBuf.h"
#include "data/UndoDataSet.h"
#include "data/tests/EngineFixture.h"
#include "platform/db/Database.h"

#include <map>
#include <string>
#include <vector>

// Every row of the seven undoable tables, in rowid order, each as its column texts ("~" for NULL).
inline std::map<std::string, std::vector<std::string>> DumpUndoTables(const std::string& path)
{
    std::map<std::string, std::vector<std::string>> dump;
    auto db = platform::db::Database::open(path);
    for (const char* table : estdata::kUndoTables) {
        auto rows = db->prepare(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
        while (rows.step()) {
            std::string text;
            for (int c = 0; c < rows.columnCount(); ++c)
                text += (rows.isNull(c) ? std::string("~") : rows.columnText(c)) + "|";
            dump[table].push_back(text);
        }
        rows.reset();
    }
    return dump;
}

class UndoEngineTest : public EngineTest
{
protected:
    UndoEngineTest() { m_host.m_undo = &m_undo; }

    void execute(const std::string& sql, std::initializer_list<platform::db::Value> params = {})
    {
        platform::db::Database::open(m_path)->execute(sql, params);
    }

    CEstUndoBuf m_undo{m_records, &m_host};
};
