// CUndoDataSet: the record set on UndoTBL of the undo database, one row per undo step, and the copying
// of a step's tables between an estimate file and the undo database.
#pragma once

#include "data/BoundRecordset.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace estdata {

// Edit kinds 0..21 name the step shown by the undo command; kUndoFileSnapshot is the whole-file
// snapshot of the recalculation (never offered by the undo command).
inline constexpr int kUndoFileSnapshot = 1000;
// Order of the whole-file snapshot; ordinary steps of a file count up from kUndoFirstStepOrder.
inline constexpr long kUndoSnapshotOrder = 1;
inline constexpr long kUndoFirstStepOrder = 5;

// Bits of the table mask, in copy order: 0x01 EstItem, 0x02 TreeData, 0x04 KoSyuWinDt, 0x08 EstData,
// 0x10 AtMarume, 0x20 HyosiTable, 0x40 HyosiData.
inline constexpr int kUndoTableCount = 7;
inline constexpr const char* kUndoTables[kUndoTableCount] = {
    "EstItem", "TreeData", "KoSyuWinDt", "EstData", "AtMarume", "HyosiTable", "HyosiData"};
inline constexpr int kUndoCoverMask = 0x60;
inline constexpr int kUndoLineMask = 0x1F;

// The tables a kind copies: 0x60 for the cover-sheet kinds 15..19, 0x1F for every other kind.
int UndoTableMask(int kind);
// The name the undo command shows ("行削除" ...); "" for the snapshot and unknown kinds.
const char* UndoKindName(int kind);
// A column that windows and saves write on their own, which an undo may take back without loss to the
// user: a list's scroll and cursor position and its expanded branch (TreeData TopDispNo, LeftDispPos,
// CurPos_x/_y/_pos, EstHSBarPos, Flags) and the totals' copies a save brings in step (TreeData
// Kingaku1/2, EstData MKin/GKin).
bool IsUndoViewColumn(std::string_view table, std::string_view column);

// The INTEGER PRIMARY KEY column of the file's table ("" when it has none or a key of several columns).
std::string UndoIntegerKey(platform::db::Database& db, const std::string& table);
// Whether a step's edited image keeps the table: the window table holds where windows stand, which
// windows write on their own, and is no typing to ask about.
bool UndoImageKeeps(std::string_view table);

} // namespace estdata

// Opened on the undo database (SetDefaultDBName) and sorted "[FilePath],[Order],[UpperID]". Paths and
// keys are compared exactly as given (a path with a single quote works). Steps are numbered by the
// AutoNumber TableNameID; step n keeps its copy of table T as "T_n" in the undo database.
//
// Copies run on the estimate file's own connection with the undo database attached for the one
// operation, so the file's connection must not be inside a transaction (SQLite refuses to attach
// there: DbException 3000). Errors are platform::db::DbException.
class CUndoDataSet : public estdata::BoundRecordset
{
public:
    explicit CUndoDataSet(estdata::RecordsetHost& host);

    std::string GetDefaultSQL() const override { return "[UndoTBL]"; }

    void SetFilter(const std::string& filter) { m_strFilter = filter; }

    // Adds the step's row and returns its TableNameID. The snapshot (kind 1000) gets Order 1 and
    // replaces the file's previous snapshot; other kinds get the file's highest Order + 1 (at least 5).
    long AddStep(const std::string& path, const std::string& key, int kind);
    // The newest ordinary step of the file: 1 with its kind and number when key is "_ALL" or the
    // step's key; 0 otherwise (a step of another key on top hides the older ones).
    int FindLastStep(const std::string& path, const std::string& key, long* kind, long* step);
    int FindStepByOrder(const std::string& path, long order, long* kind, long* step);

    // Records a step: its row, then a copy of every table of the kind's mask, all in one transaction
    // of the file's connection `file`. On an error the copies are rolled back, the row is removed and
    // the error is rethrown. Returns 1.
    int SaveStep(platform::db::Database& file, const std::string& path, const std::string& key, int kind);
    // The number of the step the last successful SaveStep recorded (0 before the first).
    long LastSavedStep() const { return m_lastSavedStep; }
    int SaveStepById(platform::db::Database& file, const std::string& path, long key, int kind);
    // Puts the step's tables back into the file: every table of the mask is emptied and refilled in
    // one transaction; only after its commit is the step dropped. An error rolls the file back to
    // where it was, keeps the step and is rethrown. A step that no longer exists changes nothing.
    // Returns 1.
    int RestoreStep(platform::db::Database& file, const std::string& path, const std::string& key, int kind,
                    long step);
    int RestoreStepById(platform::db::Database& file, const std::string& path, long key, int kind, long step);
    // Drops the step's tables (its edited image too) and row when the file's newest step for the key
    // (the snapshot for kind 1000, any key for "_ALL") is step `step` of kind `kind`: 1. A database
    // error shows a warning and keeps the step: 0.
    int DropStep(const std::string& path, const std::string& key, int kind, long step);

    // The edited image of a step: its tables as the step's edit left them (the window table left out),
    // copied whole like the step itself in one transaction; an image kept before is replaced. What
    // undoing the step would take back beyond its edit is what the file gained since:
    // ChangedSinceImage.
    void KeepEditedImage(platform::db::Database& file, int kind, long step);
    // True when the file differs from the step's edited image in what a user changes; false when the
    // step has no image. Every column but those windows and saves write on their own
    // (IsUndoViewColumn) is compared: row by row on a table's INTEGER PRIMARY KEY, as sets of rows for
    // a table without one; the window placements (KoSyuWinDt) not at all.
    bool ChangedSinceImage(platform::db::Database& file, int kind, long step);

    long m_TableNameID = 0;
    std::string m_FilePath;
    std::string m_Edit;
    long m_Order = 0;
    long m_EditID = 0;
    std::string m_UpperID;

private:
    void requeryWith(const std::string& filter);

    long m_lastSavedStep = 0;
};
