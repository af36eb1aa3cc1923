/*
 * Puts special-line marks or page breaks on a run of detail lines, or takes them off. Apply orders
 * the two ends, then turns away a command that does not fit the selection or whose end line has
 * details, before any edit begins. What passes runs in one lambda handed to the edit runner:
 * missing lines are created, old marks are cleared where the command calls for it and the new mark
 * is set, with amount changes gathered into the runner's total. Afterwards the document is read
 * again, whatever outcome the runner returned.
 */
#include "detail/model/LineMarks.h"

#include "data/CalcException.h"
#include "data/EstDoc.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"

#include <algorithm>

namespace detail {

namespace {
// Two bits tested together: either one alone counts as having details, since 0x100 & 0x300 is
// nonzero.
constexpr int kHasDetails = 0x300;
} // namespace

bool LineMarks::hasDetails(long order1)
{
    if (order1 >= m_doc.CountItems())
        return false; // a line not there yet has no details
    CEstItemData line;
    m_doc.FetchLine(&line, order1, true);
    return (line.m_LineFlag3 & kHasDetails) != 0;
}

// Called before the runner is built, so a refusal leaves no edit to roll back. Code 4 is also the
// code thrown when a setter of the subtotal range fails.
LineMarks::Result LineMarks::refuse(const char* text, const char* caption)
{
    m_prompter.MessageBox(text, caption, framework::MB_OK | framework::MB_ICONERROR);
    Result result;
    result.outcome = Result::Outcome::CalcError;
    result.code = 4;
    result.message = text;
    return result;
}

LineMarks::Result LineMarks::Apply(MarkCommand command, long first, long last, bool selected)
{
    if (first > last)
        std::swap(first, last);
    const bool singleLine = command == MarkCommand::SubtotalStart || command == MarkCommand::SubtotalEnd ||
                            command == MarkCommand::UnitPriceStart || command == MarkCommand::UnitPriceEnd;
    // This comes before the detail checks, so a single-line command on a wider selection ends
    // silently, with a default result and no message box.
    if (singleLine && selected && first != last)
        return {};
    // The line tested is the one that would carry the end mark: first for the single-line
    // commands, last for the ranges.
    switch (command) {
    case MarkCommand::SubtotalEnd:
        if (hasDetails(first))
            return refuse("小小計終了はこの行に設定できません。", "小小計終了設定");
        break;
    case MarkCommand::SubtotalRange:
        if (hasDetails(last))
            return refuse("小小計終了位置が不正なので設定できません。", "小小計設定");
        break;
    case MarkCommand::UnitPriceEnd:
        if (hasDetails(first))
            return refuse("単価終了はこの行に設定できません。", "単価終了設定");
        break;
    case MarkCommand::UnitPriceRange:
        if (hasDetails(last))
            return refuse("単価終了位置が不正なので設定できません。", "単価設定");
        break;
    default:
        break;
    }

    CEstItemSet* set = m_doc.GetFileItemSet();
    CEstLineEngine& engine = m_doc.GetEngine();
    const long list = m_doc.GetListID();
    estdata::EditRunner runner(engine, *set);
    estdata::EditRunner::Edit edit;
    edit.node = list;
    edit.quiet = false;
    const Result result = runner.run(edit, [&](AmountDelta* total) {
        const bool clearing = command == MarkCommand::ClearMarks || command == MarkCommand::ClearPageBreak;
        // A mark may be put past the current end of the list, so lines up to last are made real
        // first: in a three-line list, last = 6 adds positions 3 to 6. Clearing needs no new
        // lines.
        if (!clearing)
            m_doc.AppendEmptyLines(last);
        AmountDelta part;
        // Clears the marks of lines a..b first (view updates off only for the clearing; the guard
        // puts them back however it ends).
        auto clearMarks = [&](long a, long b) {
            // With nothing marked in a..b, both part and total stay untouched.
            if (!engine.HasMarkedRows(set, list, a, b))
                return;
            CEstLineEngine::ScopedViewUpdate quiet(engine, 0);
            part.Clear();
            if (a == b)
                engine.ClearRowMark(set, list, a, &part, CEstLineEngine::RangeLines::Clear);
            else
                engine.ClearRowMarks(set, list, a, b, &part, CEstLineEngine::RangeLines::Clear);
            total->Add(part);
        };
        auto add = [&] { total->Add(part); };
        part.Clear();
        switch (command) {
        case MarkCommand::Note:
            clearMarks(first, last);
            engine.SetAnnotationMarks(set, list, first, last, &part, 1);
            add();
            break;
        case MarkCommand::SubtotalStart:
            clearMarks(first, first);
            engine.SetSubtotalStart(set, list, first, &part, 1);
            add();
            break;
        case MarkCommand::SubtotalEnd:
            clearMarks(first, first);
            engine.SetSubtotalEnd(set, list, first, &part, 1, 1);
            add();
            break;
        case MarkCommand::SubtotalRange:
            // Only the two end lines lose their old marks here. The unit price range clears all of
            // first..last instead.
            clearMarks(first, first);
            clearMarks(last, last);
            part.Clear();
            // A setter returning false becomes an exception, which leaves the lambda at once and
            // fails the whole edit. Otherwise a start mark could stay behind without its end.
            if (!engine.SetSubtotalStart(set, list, first, &part, 1))
                throw CCalcException(4);
            add();
            part.Clear();
            if (!engine.SetSubtotalEnd(set, list, last, &part, 1, 0))
                throw CCalcException(4);
            add();
            break;
        case MarkCommand::UnitPriceStart:
            clearMarks(first, first);
            engine.SetUnitPriceStart(set, list, first, &part, 1, 1);
            add();
            break;
        case MarkCommand::UnitPriceEnd:
            clearMarks(first, first);
            engine.SetUnitPriceEnd(set, list, first, &part, 1, 0);
            add();
            break;
        case MarkCommand::UnitPriceRange:
            clearMarks(first, last);
            part.Clear();
            engine.SetUnitPriceStart(set, list, first, &part, 1, 0);
            add();
            part.Clear();
            engine.SetUnitPriceEnd(set, list, last, &part, 1, 0);
            add();
            break;
        case MarkCommand::Discount:
            clearMarks(first, last);
            part.Clear();
            if (first == last)
                engine.SetDiscountMark(set, list, first, &part, 1);
            else
                engine.SetDiscountMarks(set, list, first, last, &part, 1);
            add();
            break;
        // Calls the engine directly instead of through clearMarks, so there is no test for marked
        // rows and view updates are not switched off.
        case MarkCommand::ClearMarks:
            if (first == last)
                engine.ClearRowMark(set, list, first, &part, CEstLineEngine::RangeLines::Clear);
            else
                engine.ClearRowMarks(set, list, first, last, &part, CEstLineEngine::RangeLines::Clear);
            add();
            break;
        // The page break setters take no amount change, so total is left as it was.
        case MarkCommand::PageBreak:
            if (first == last)
                engine.SetPageBreak(set, list, first, 1);
            else
                engine.SetPageBreaks(set, list, first, last, 1);
            break;
        case MarkCommand::ClearPageBreak:
            if (first == last)
                engine.ClearPageBreak(set, list, first);
            else
                engine.ClearPageBreaks(set, list, first, last);
            break;
        }
    });
    // A database error while reading again is swallowed, so that the caller still gets the outcome
    // of the edit itself.
    try {
        m_doc.RequeryAll();
    } catch (const platform::db::DbException&) {
    }
    return result;
}

} // namespace detail
