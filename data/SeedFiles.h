// Databases made from the SQL seeds compiled into the program: new estimate files from the
// template, and the shared databases of the data folder when they are missing.
#pragma once

#include "data/RecordsetHost.h"

#include <filesystem>
#include <string_view>

namespace estdata {

// Schema version (PRAGMA user_version) of files made from the current template "EstData.sql".
inline constexpr int kEstFileSchemaVersion = 1;

// Makes a new database at path from the embedded seed named seedName ("EstData.sql", "Printer.sql",
// "CorpName.sql"), atomically. An existing file: DbException 3204 unless replaceExisting.
void CreateFromSeed(const std::filesystem::path& path, std::string_view seedName,
                    bool replaceExisting = false);

// Makes sure the shared database at path exists. A missing one is made from its seed and the user
// is told so (it starts with the shipped contents). Returns false, after showing "<name>がないため、
// プログラムを開始できません…", only when it could not be made.
bool EnsureSharedDatabase(RecordsetHost& host, const std::filesystem::path& path, std::string_view seedName);

} // namespace estdata
