// The fingerprint of what undoing a step would put back: the contents a user changes in the tables the
// step keeps, so that the undo command can tell whether the file changed after the step's edit.
#pragma once

#include <cstdint>

namespace platform::db {
class Database;
}

namespace estdata {

// A 64-bit digest of the file's tables of the kind's mask (UndoTableMask), row by row in rowid order:
// every column but what windows and saves write on their own, which an undo taking back is no loss
// to the user: the window placements (KoSyuWinDt), a work type's scroll and cursor position and its
// expanded branch (TreeData), and the totals' copies a save brings in step (TreeData Kingaku1/2,
// EstData MKin/GKin). Two states with the same contents give the same digest; any typed cell, renamed
// work type, header field, setting or rounding rule changes it. Errors are DbException.
std::uint64_t UndoFingerprint(platform::db::Database& file, int kind);

} // namespace estdata
