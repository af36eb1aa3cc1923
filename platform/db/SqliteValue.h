// Within the database layer: SQLite's own values as ours.
#pragma once

#include "platform/db/Value.h"

#include <sqlite3.h>

namespace platform::db {

// The value as it is stored: NULL, integer, real, text or blob.
Value valueOf(sqlite3_value* value);

} // namespace platform::db
