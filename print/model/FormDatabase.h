// FormMst.mdb, the form database of the data folder: where it is, and the group operations that must
// keep its two group tables consistent. Like every shared database it is made from its seed by
// estdata::EnsureSharedDatabase (at every start, when missing).
#pragma once

#include "data/RecordsetHost.h"

#include <filesystem>
#include <string>

namespace print {

inline constexpr const char* kFormDatabaseName = "FormMst.mdb";
inline constexpr const char* kFormDatabaseSeed = "FormMst.sql";

// The data folder's FormMst.mdb.
std::filesystem::path FormDatabasePath(const estdata::RecordsetHost& host);

// Deletes the group of that name with its FormSet rows, in one transaction, so that no form rows are
// left behind for a later group to take over. "標準ﾌｫｰﾑ" is never deleted. Returns 1 when a group was
// deleted, 0 when there is none of that name (or it is the standard group). DbException on errors.
int DeleteFormGroup(estdata::RecordsetHost& host, const std::string& path, const std::string& name);

} // namespace print
