// EditRunner: the one road by which a window command changes an estimate's lines: undo step,
// transaction, view-update guard, engine call, carrying the change to the node line, commit and
// requery; a calculation or database error rolls everything back and is reported.
#pragma once

#include "data/AmountDelta.h"

#include <functional>
#include <optional>
#include <string>

class CEstItemSet;
class CEstLineEngine;

namespace estdata {

// The grid, tree, tool and paste commands call the engine only through run() (and recalcAll()); see
// docs/edit-path.md. The runner works on the engine's file through `set`, a whole-file EstItem set
// (the detail document's GetFileItemSet()); both must outlive it. Messages go to the engine's
// prompter, the undo step to its undo store (Services()). The runner opens the outermost transaction
// of the file: it is not run from inside another one.
class EditRunner
{
public:
    // An undo step saved before the edit (CEstUndoBuf::SaveUndoStep): the key is a detail view's node
    // id as text or "_Tree"; the kind names the command (UndoDataSet.h).
    struct UndoStep
    {
        std::string key;
        int kind = 0;
    };

    struct Edit
    {
        std::optional<UndoStep> undo; // saved first, dropped again when the edit fails
        long node = 0;                // when not 0: the node line that takes the change the call leaves
        bool quiet = false;           // view updates off during the call (batch commands)
        bool trial = false;           // rolled back after the call: a tool's trial run, which reads the
                                      // figures inside the call (no undo step is saved)
        bool requery = true;          // false: the call adds and removes no rows of the set (one line's
                                      // figures change), so the set is not read again after a commit
        long requeryNode = 0;         // when not 0: the call added, moved or deleted rows only in this
                                      // node's list (rows below it may be deleted, and lines of work
                                      // types it made added through the set), so after a commit only
                                      // those lists' keys are taken again (BoundRecordset::RequeryPart)
    };

    struct Result
    {
        enum class Outcome {
            Done,          // committed (and requeried)
            CalcError,     // a CCalcException ended the edit: everything rolled back
            DatabaseError, // a DbException ended it (the undo step could not be saved, or the edit
                           // failed and was rolled back, or the requery after the commit failed)
        };
        Outcome outcome = Outcome::Done;
        int code = 0;           // the CCalcException index or the DAO error number
        bool committed = false; // the edit reached the file (never for a trial)
        std::string message;    // the text shown to the user; "" when nothing was shown
        bool ok() const { return outcome == Outcome::Done; }
        explicit operator bool() const { return ok(); }
    };

    EditRunner(CEstLineEngine& engine, CEstItemSet& set);

    // 1. When asked and the program has an undo store: saves the undo step (a failure is reported
    //    and nothing is changed).
    // 2. Begins a transaction on the set (CEstItemSet::ScopedTransaction).
    // 3. Guards the engine's view-update flag (off for a quiet edit); it is restored however the edit
    //    ends.
    // 4. Calls `call` with a cleared AmountDelta; mark setters and the like leave in it the change the
    //    node line must still receive.
    // 5. With a node: PropagateToParent(set, node, the delta's changes).
    // 6. Commits (a trial: rolls back), tells the undo store the step's edit is done (so that it can
    //    tell later changes from it), and requeries the set (unless the edit says it need not; only
    //    the node's part for an edit with requeryNode).
    // On CCalcException or DbException the transaction is rolled back (the windows of the file are told
    // to reload their current cell), the undo step is dropped, the set requeried and the error shown:
    // a calculation error by its own text, except an overflow the engine reported itself (message
    // flag 1) and index 4 (a refused depth was shown already, a declined erase needs no message); a
    // database error as "<text> No.<number>". Any other exception rolls back, drops the step and is
    // rethrown.
    Result run(const Edit& edit, const std::function<void(AmountDelta*)>& call);

    // The whole-file recalculation as its command runs it: RecalcAll (snapshot, its own transaction);
    // on a calculation or database error the error is reported as above and UndoRecalc refreshes every
    // window of the file from the snapshot. The set is requeried.
    Result recalcAll();

private:
    Result reportCalcError(int index, const char* text);
    Result reportDatabaseError(int number, const std::string& text);
    void dropUndoStep(const std::optional<UndoStep>& undo, int step);
    void requery();

    CEstLineEngine& m_engine;
    CEstItemSet& m_set;
};

} // namespace estdata
