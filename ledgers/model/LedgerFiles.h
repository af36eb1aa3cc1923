// The two ledger databases of the data folder: their names and the seeds they are made from. Like
// every shared database they are made from the seed when missing (estdata::EnsureSharedDatabase).
#pragma once

#include <filesystem>

namespace ledgers {

inline constexpr const char* kUnitLedgerDatabaseName = "TaniE1.mdb";
inline constexpr const char* kUnitLedgerDatabaseSeed = "TaniE1.sql";
inline constexpr const char* kWordLedgerDatabaseName = "StrE1.mdb";
inline constexpr const char* kWordLedgerDatabaseSeed = "StrE1.sql";

inline std::filesystem::path UnitLedgerPath(const std::filesystem::path& dataFolder)
{
    return dataFolder / kUnitLedgerDatabaseName;
}
inline std::filesystem::path WordLedgerPath(const std::filesystem::path& dataFolder)
{
    return dataFolder / kWordLedgerDatabaseName;
}

} // namespace ledgers
