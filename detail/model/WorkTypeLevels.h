// WorkTypeLevels: a detail list's place in the work-type hierarchy: its level, the chain of work types
// above it with their totals, the window title, and turning a line into a new work type with its
// lower level (the line, its climb and its TreeData row as one edit).
#pragma once

#include "data/EditRunner.h"
#include "data/EstUpdateData.h"

#include <string>

class CEstDoc;
class CEstItemSet;
class CEstLineEngine;
namespace settings {
struct EstSetData;
}

namespace detail {

class WorkTypeLevels
{
public:
    // Lists hold at most 9 levels: a line of a level-8 list never gets a lower level.
    static constexpr int kDeepestLevel = 8;
    static constexpr int kUndoNewWorkType = 20;

    // The chain from "_Top" (slot 0) to the work type listId (slot level), read from the whole-file
    // set `set` (its position is kept): the node ids and the totals of each slot, "_Top"'s amounts in
    // slot 0 and each work type's unit prices above (the sum of its lines; negated for a discount
    // work type with lower lines, rounded as a unit price). Slots whose line is missing stay empty.
    static EstUpdateData LevelInfo(CEstItemSet& set, CEstLineEngine& engine, long listId, int level);

    // The window title: "*" when the file is open read-only (else " "), then the estimate's name at
    // level 0, "<Name1> <Name2>" of the work type below.
    static std::string Title(bool readOnly, int level, const std::string& estimateName,
                             const std::string& name1, const std::string& name2);

    // Why a line cannot get a lower level; None when it can.
    enum class Refusal { None, ReadOnly, TooDeep, RangeEnd };
    static Refusal CheckLowerLevel(bool readOnly, int level, long lineFlag1);

    // Turns line order1 of the document's list into a work type and gives it its TreeData row, as one
    // undoable edit (undo kind 20, key the list's id) in one transaction: a failed row insert leaves
    // neither the changed line nor the row. On success the change notice (totals and a tree rebuild)
    // is posted. level: the list's level; est: the file's settings (the per-level captions);
    // frozenDefault: the program's default frozen-column count.
    static estdata::EditRunner::Result CreateLowerLevel(CEstDoc& doc, long order1, int level,
                                                        const settings::EstSetData& est, int frozenDefault);

    // A new work type in the document's list, as one undoable edit (kind 20, key the list's id): an
    // empty line is inserted before (before) or after the line refListId, or as line 0 (atTop, or
    // when refListId is not in the list), takes the two names and becomes a work type with its
    // TreeData row. *order1 receives its place.
    static estdata::EditRunner::Result CreateWorkTypeLine(CEstDoc& doc, long refListId, bool before,
                                                          bool atTop, const std::string& name1,
                                                          const std::string& name2, int level,
                                                          const settings::EstSetData& est, int frozenDefault,
                                                          long* order1);
    // Deletes the line listId of the document's list with everything below it (undo kind 0).
    // Nothing happens (false result, no message) when the list holds no such line.
    static estdata::EditRunner::Result DeleteWorkTypeLine(CEstDoc& doc, long listId);

    // Adds the TreeData row of the work-type line the set stands on (KosyuID = its ListID; its code,
    // names, amounts, place and mark; view state at its start; PrintFlag 0x547; the per-level captions
    // of est for level + 1). Runs in the caller's transaction; errors propagate as DbException.
    static void AddTreeDataRow(CEstItemSet& set, int level, const settings::EstSetData& est,
                               int frozenDefault);
};

} // namespace detail
