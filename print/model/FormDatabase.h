// FormMst.mdb, the form database of the data folder: where it is, the check at start-up, and the
// group operations that must keep its two group tables consistent.
#pragma once

#include "data/RecordsetHost.h"

#include <filesystem>
#include <string>

namespace print {

inline constexpr const char* kFormDatabaseName = "FormMst.mdb";
inline constexpr const char* kFormDatabaseSeed = "FormMst.sql";

// The data folder's FormMst.mdb.
std::filesystem::path FormDatabasePath(const estdata::RecordsetHost& host);

// At start-up. An existing file: true. On the program's very first run a missing file is made from
// the shipped seed (the standard form set) without a word: true. A missing file on any later run is
// not made again (the user's forms would be silently lost): "FormMst.mdbがないため、プログラムを開始
// できません、…" is shown and false returned, and the program ends. A seed that cannot be written
// shows the same message.
bool CheckFormDatabaseAtStartup(estdata::RecordsetHost& host);

// Deletes the group of that name with its FormSet rows, in one transaction, so that no form rows are
// left behind for a later group to take over. "標準ﾌｫｰﾑ" is never deleted. Returns 1 when a group was
// deleted, 0 when there is none of that name (or it is the standard group). DbException on errors.
int DeleteFormGroup(estdata::RecordsetHost& host, const std::string& path, const std::string& name);

} // namespace print
