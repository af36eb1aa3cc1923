// LineOperations: the whole-line edits of one detail list (insert, delete, erase, move, delete the
// unneeded lines, recalculate the list), each one undo step and one transaction through the edit
// runner, so that a failure anywhere leaves the list exactly as it was.
#pragma once

#include "data/EditRunner.h"

class CEstDoc;

namespace detail {

// Undo kinds of the line operations (the names the undo command shows come from UndoKindName).
inline constexpr int kUndoLineDelete = 0;   // 行削除
inline constexpr int kUndoLineInsert = 1;   // 行挿入
inline constexpr int kUndoLinePaste = 2;    // 行貼り付け
inline constexpr int kUndoLineCut = 3;      // 行切取り
inline constexpr int kUndoLineErase = 4;    // 行消去
inline constexpr int kUndoLineMove = 5;     // 行移動
inline constexpr int kUndoDrop = 7;         // ドロップ操作
inline constexpr int kUndoDeleteUnused = 8; // 不用行削除
inline constexpr int kUndoMarks = 22;       // never saved: marks record no step

// Every operation works on the document's shown list, addressed by Order1 positions. Its lines are
// read again afterwards whatever the outcome: the whole-file set by the edit runner (after a commit
// only the list's part, EditRunner::Edit::requeryNode), the list's own set by
// CEstDoc::RequeryNodeLines.
class LineOperations
{
public:
    using Result = estdata::EditRunner::Result;

    explicit LineOperations(CEstDoc& doc) : m_doc(doc) {}

    // Inserts count empty lines before line first; the list first gets real lines up to first - 1.
    Result Insert(long first, long count);
    // Deletes lines first..last with everything below them. Nothing exists at first: no change (but
    // the step is recorded, as the command always records one). last is cut to the last line.
    // undoKind < 0: no step (the caller recorded its own).
    Result Delete(long first, long last, int undoKind = kUndoLineDelete);
    // Empties lines first..last in place; lines with lower levels ask first (LineQuestions).
    Result Erase(long first, long last);
    // Moves lines first..last before the line at target (the line count: to the end). A target on
    // the block or right after it changes nothing; the step is recorded all the same.
    Result Move(long first, long last, long target);
    // Deletes every line (of first..last when ranged) with zero quantities and amounts and no marks,
    // and numbers the remaining lines densely again.
    Result DeleteUnneeded(bool ranged, long first, long last);
    // "確認": recalculates every line of the list and carries the change up; no undo step.
    Result RecalcList();

private:
    Result run(int undoKind, bool quiet, const std::function<void()>& call);
    void requery();

    CEstDoc& m_doc;
};

} // namespace detail
