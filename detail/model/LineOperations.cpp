/*
 * Edits whole lines of the shown list. Each public method wraps its work in a lambda and gives it
 * to run, which sets up the undo step, lets the edit runner execute the lambda and then reads the
 * list's lines again. Limits that depend on the line count are worked out inside the lambda, so
 * they use the count as it stands during the edit. Most of the work goes to the line engine, while
 * DeleteUnneeded uses SQL and does its own renumbering.
 */
#include "detail/model/LineOperations.h"

#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <algorithm>
#include <string>

namespace detail {

// A negative undoKind leaves edit.undo unset, so no step is recorded. The lambda drops the
// runner's AmountDelta, so these operations report no amount change through it.
LineOperations::Result LineOperations::run(int undoKind, bool quiet, const std::function<void()>& call)
{
    CEstItemSet& set = *m_doc.GetFileItemSet();
    estdata::EditRunner runner(m_doc.GetEngine(), set);
    estdata::EditRunner::Edit edit;
    if (undoKind >= 0)
        edit.undo = estdata::EditRunner::UndoStep{std::to_string(m_doc.GetListID()), undoKind};
    edit.quiet = quiet;
    edit.requeryNode = m_doc.GetListID();
    const Result result = runner.run(edit, [&](AmountDelta*) { call(); });
    requery();
    return result;
}

void LineOperations::requery()
{
    try {
        m_doc.RequeryNodeLines(); // the runner read the file's set again
    } catch (const platform::db::DbException&) {
        // The list stays as last read; the next command reads it again.
    }
}

LineOperations::Result LineOperations::Insert(long first, long count)
{
    first = std::max(0L, first);
    count = std::max(1L, count);
    return run(kUndoLineInsert, true, [&] {
        // Inserting at 5 in a two-line list first creates positions 2 to 4, so that no gap is
        // left. At 0 there is nothing before the insertion to fill.
        if (first > 0)
            m_doc.AppendEmptyLines(first - 1);
        m_doc.GetEngine().InsertRows(m_doc.GetFileItemSet(), m_doc.GetListID(), first, count);
    });
}

LineOperations::Result LineOperations::Delete(long first, long last, int undoKind)
{
    return run(undoKind, true, [&] {
        const long lines = m_doc.GetEngine().CountRows(m_doc.GetListID());
        if (first < 0 || first >= lines)
            return;
        // With 10 lines, 7..20 is cut to 7..9. A last below first is raised to first, so one line
        // is deleted.
        m_doc.GetEngine().DeleteRows(m_doc.GetFileItemSet(), m_doc.GetListID(), first,
                                     std::min(std::max(first, last), lines - 1));
    });
}

LineOperations::Result LineOperations::Erase(long first, long last)
{
    return run(kUndoLineErase, true, [&] {
        const long lines = m_doc.GetEngine().CountRows(m_doc.GetListID());
        if (first < 0 || first >= lines)
            return;
        // The same limits as in Delete, so a range reaching past the end stops at the last line.
        m_doc.GetEngine().EraseRows(m_doc.GetFileItemSet(), m_doc.GetListID(), first,
                                    std::min(std::max(first, last), lines - 1), 1);
    });
}

LineOperations::Result LineOperations::Move(long first, long last, long target)
{
    return run(kUndoLineMove, true, [&] {
        if (target < 0 || (target >= first && target <= last + 1))
            return;
        if (target > 0)
            m_doc.AppendEmptyLines(target - 1);
        m_doc.GetEngine().MoveRows(m_doc.GetFileItemSet(), m_doc.GetListID(), first, last, target);
    });
}

LineOperations::Result LineOperations::DeleteUnneeded(bool ranged, long first, long last)
{
    return run(kUndoDeleteUnused, true, [&] {
        platform::db::Database& db = *m_doc.GetFileItemSet()->database();
        const long list = m_doc.GetListID();
        // A column holding NULL does not equal 0 in SQL, so such a line is kept.
        std::string where = "[UpperID]=?1 AND [Suryo1]=0 AND [Suryo2]=0 AND [Kingaku1]=0 AND [Kingaku2]=0 "
                            "AND [LineFlag1]=0 AND [LineFlag2]=0 AND [LineFlag3]=0";
        if (ranged)
            where += " AND [Order1]>=?2 AND [Order1]<=?3";
        // The bounds are used as given: with first above last no row matches and the list stays
        // unchanged.
        const std::int64_t removed =
            ranged ? db.execute("DELETE FROM EstItem WHERE " + where,
                                {std::int64_t{list}, std::int64_t{first}, std::int64_t{last}})
                   : db.execute("DELETE FROM EstItem WHERE " + where, {std::int64_t{list}});
        // With no row removed, the renumbering and the modified mark are skipped. Otherwise the
        // whole list is renumbered, even after a ranged delete: survivors at 0, 2 and 4 become 0,
        // 1 and 2.
        if (removed == 0)
            return;
        // The remaining lines are numbered 0, 1, 2 ... again in their order.
        db.execute(
            "UPDATE EstItem SET [Order1]=n.pos, [Order2]=0 FROM (SELECT [ListID] AS id, "
            "row_number() OVER (ORDER BY [Order1],[Order2]) - 1 AS pos FROM EstItem WHERE [UpperID]=?1) "
            "AS n WHERE EstItem.[ListID]=n.id",
            {std::int64_t{list}});
        // The SQL above went past the engine, so the tree order and the modified mark are brought
        // up to date here.
        CEstLineEngine::KeepTreeOrder(m_doc.GetFileItemSet(), list);
        m_doc.GetEngine().Services().records.markModified(m_doc.GetFileItemSet()->GetDefaultDBName());
    });
}

LineOperations::Result LineOperations::RecalcList()
{
    return run(-1, true,
               [&] { m_doc.GetEngine().RecalcChildren(m_doc.GetFileItemSet(), m_doc.GetListID()); });
}

} // namespace detail
