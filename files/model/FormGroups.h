// The print-form groups a new estimate can use: the groups of FormMst.mdb offered to the normal
// edition.
#pragma once

#include "data/RecordsetHost.h"

#include <string>
#include <vector>

namespace files {

struct FormGroup
{
    long id = 0;
    std::string name;
};

// The groups of FormSetTable whose Type includes 1, in table order. Empty when the file is missing;
// database errors propagate as DbException.
std::vector<FormGroup> ReadFormGroups(estdata::RecordsetHost& host, const std::string& formDatabasePath);

} // namespace files
