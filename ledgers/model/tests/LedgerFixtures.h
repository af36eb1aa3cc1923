// Ledger files made from the shipped seeds in a temporary folder, a strict scripted prompter, and the
// table contents as rows for comparing.
#pragma once

#include "data/SeedFiles.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/model/LedgerFiles.h"
#include "platform/db/Database.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace ledgers::test {

struct LedgerFiles
{
    LedgerFiles()
    {
        estdata::CreateFromSeed(unitPath(), kUnitLedgerDatabaseSeed);
        estdata::CreateFromSeed(wordPath(), kWordLedgerDatabaseSeed);
    }
    std::filesystem::path unitPath() const { return UnitLedgerPath(dir.path()); }
    std::filesystem::path wordPath() const { return WordLedgerPath(dir.path()); }

    testsupport::TempDir dir{"qvx-ledgers"};
    // Every box must be answered by the test; an unexpected one fails it.
    framework::ScriptedPrompter prompter{[](const std::string& what) { ADD_FAILURE() << what; }};
};

// Every row of a query, each column as text ("" for NULL).
inline std::vector<std::vector<std::string>> Rows(const std::filesystem::path& path, const std::string& sql)
{
    auto db = platform::db::Database::open(path);
    platform::db::Statement statement = db->prepare(sql);
    std::vector<std::vector<std::string>> rows;
    while (statement.step()) {
        std::vector<std::string> row;
        for (int c = 0; c < statement.columnCount(); ++c)
            row.push_back(statement.columnText(c));
        rows.push_back(std::move(row));
    }
    statement.reset();
    return rows;
}

inline void Execute(const std::filesystem::path& path, const std::string& sql)
{
    platform::db::Database::open(path)->executeScript(sql);
}

} // namespace ledgers::test
