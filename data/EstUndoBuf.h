// CEstUndoBuf: the program's undo store: the undo database in the work folder, one stack of steps per
// estimate file, and one whole-file snapshot per file for the recalculation.
#pragma once

#include "data/FileWindows.h"
#include "data/RecordsetHost.h"
#include "data/UndoDataSet.h"
#include "data/UndoEditWatch.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CUndoDataSet;
namespace estdata {
class BoundRecordset;
}
namespace platform::db {
class Database;
}

// One instance serves every open file (the main window owns it). The undo database is made on the
// first OpenUndoDb of the run from the estimate template, under an exclusive work-copy name
// ("<time>_<pid>_<n>_<host>_UnDoDt.$$$") in the work folder, and deleted by the destructor.
//
// Keys: a detail view's node id written "%ld"; "_Tree" for the tree's cover-sheet commands and rate
// simulations; "_ALL" (asking only) matches the newest step of the file whatever its key; "0" is the
// whole-file snapshot's. Kinds and table masks: see UndoDataSet.h.
//
// `source`/`target` sets stand for the file's connection (any set on the file, open or not); the
// path identifies the file's steps exactly as written. Saving and restoring attach the undo database
// to the file's connection, so they must be called outside the file's transactions. Database errors
// reach the caller as platform::db::DbException (see CUndoDataSet for what each leaves behind).
// windows may be nullptr (then no window is closed before a restore).
class CEstUndoBuf
{
public:
    CEstUndoBuf(estdata::RecordsetHost& records, estdata::FileWindows* windows);
    ~CEstUndoBuf();
    CEstUndoBuf(const CEstUndoBuf&) = delete;
    CEstUndoBuf& operator=(const CEstUndoBuf&) = delete;

    // <data folder>/TEMP/<user> (or TEMP without a readable user name), created when missing.
    std::string GetWorkFolder();
    // The undo database's path, made on first use. When it cannot be made, the fatal exit is asked
    // for ("アンドゥファイル(UnDoDt)のコピーができませんでした。…") and the DbException is rethrown.
    std::string OpenUndoDb();

    // Records a step of the kind for the key before an edit; returns the undo database's path.
    std::string SaveUndoStep(estdata::BoundRecordset* source, const std::string& path, const std::string& key,
                             int kind);
    std::string SaveUndoStepById(estdata::BoundRecordset* source, const std::string& path, long key,
                                 int kind);
    // The number of the step the last successful SaveUndoStep recorded; -1 before the first.
    int LastSavedStep() const;
    // 1 with the newest step's kind and number when the key may undo it (see Keys); 0 when none or
    // while the undo database is not open.
    int GetLastUndoStep(const std::string& path, const std::string& key, int* kind, int* step);
    int GetLastUndoStepById(const std::string& path, long key, int* kind, int* step);
    // Undoes the newest step the key may undo: closes the windows the restored state has no place
    // for, then restores and drops the step, and marks the file modified (the restored state is not
    // the saved one). Always 1 (nothing happens without a step).
    int Undo(estdata::BoundRecordset* target, const std::string& path, const std::string& key);
    int UndoById(estdata::BoundRecordset* target, const std::string& path, long key);
    // Drops step `step` of the kind when it is the file's newest step for the key (an edit that was
    // rolled back leaves the state the step holds): 1; otherwise, or while the undo database is not
    // open, 0. A database error shows a warning and keeps the step (0).
    int DropUndoStep(const std::string& path, const std::string& key, int kind, int step);

    // The edit step `step` (of the kind) was recorded for has reached the file: what the file holds
    // now is what undoing the step takes back. The step's edited image is kept for ChangedSinceStep
    // (called again, it is taken anew): on a connection others hold (a window's), a watch of the rows
    // written from now on (estdata::UndoEditWatch); on one opened for this call alone, a copy
    // (CUndoDataSet::KeepEditedImage). Must be called outside the file's transactions; a database
    // error leaves the step without one.
    void StepEdited(estdata::BoundRecordset* source, const std::string& path, int kind, int step);
    // True when the file was changed after the edit of its newest step for the key ended (cells typed,
    // a work type renamed, the header, settings or rounding rules changed): undoing the step would
    // take those changes back as well. False for a step whose edit was never marked ended, and when
    // the file cannot be read; true when a watch cannot tell (the file was closed in between, another
    // connection wrote it): the undo asks rather than take back unseen changes.
    bool ChangedSinceStep(estdata::BoundRecordset* target, const std::string& path, const std::string& key);

    // The whole-file snapshot (EstItem, TreeData, KoSyuWinDt, EstData, AtMarume; no cover sheets),
    // replacing the file's previous one. Returns the path.
    std::string SaveFileSnapshot(const std::string& path);
    // Restores and drops the file's snapshot: 1 when it was restored, 0 when the file has none.
    int RestoreFileSnapshot(const std::string& path);

    // Before step `step` of the kind is restored: detail windows whose node the step's TreeData lacks
    // (line kinds) or cover windows whose sheet the step's HyosiTable lacks (cover kinds) close
    // without saving. Returns the other cover windows of a cover kind, which reload once the step is
    // restored (Undo does so). A sheet renamed since the step (same TableID) counts as present.
    std::vector<std::uintptr_t> CloseWindowsMissingFromStep(const std::string& path, int kind, long step);

    // The open undo set (nullptr before the first OpenUndoDb); for tests and diagnostics.
    CUndoDataSet* UndoSet() const { return m_pSet.get(); }

private:
    std::shared_ptr<platform::db::Database> fileDatabase(estdata::BoundRecordset* set,
                                                         const std::string& path);
    // The step was undone or dropped: its image goes, and the watches its save set aside are taken up.
    void stepGone(int step);

    estdata::RecordsetHost& m_records;
    estdata::FileWindows* m_pWindows;
    std::unique_ptr<CUndoDataSet> m_pSet;
    std::string m_strUndoPath;
    // Of each step with an edited image, by step number: the file's connection, its change counter
    // right after the edit ended (the same connection with the same count has written nothing since,
    // so nothing need be compared) and the watch that tells the image; without a watch the image is a
    // copy in the undo database.
    struct Edited
    {
        std::weak_ptr<platform::db::Database> file;
        std::uint64_t changes = 0;
        std::unique_ptr<estdata::UndoEditWatch> watch;
    };
    std::map<int, Edited> m_edited;
    // Of each step whose save set watches of older steps aside, by step number: those steps.
    std::map<int, std::vector<int>> m_setAside;
};
