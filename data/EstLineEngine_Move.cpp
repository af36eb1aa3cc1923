// CEstLineEngine: taking range marks off lines and setting them again, and moving a block of lines
// inside one node with its ranges relinked and every sum kept true.
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "data/LineRows.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/Database.h"

using estdata::orZero;
using platform::Currency;

namespace {

bool isRangeMark(long mark)
{
    return mark == kMarkSubtotalStart || mark == kMarkSubtotalEnd || mark == kMarkUnitPriceStart ||
           mark == kMarkUnitPriceEnd;
}

bool hasChange(const AmountDelta& delta)
{
    return CurrencySign(delta.m_change1) != 0 || CurrencySign(delta.m_change2) != 0;
}

} // namespace

int CEstLineEngine::StripRangeMarks(CEstItemSet* set, long upperId, long first, long last,
                                    std::vector<CLineFlagData>* marks, AmountDelta* change)
{
    change->Clear();
    // The lines that hold a range mark now, read at once; taking a mark off never puts one on another
    // line, so only they are looked at again (each as it stands when its turn comes).
    const std::vector<long> marked = positionsWhere(
        set, upperId, first, last,
        "LineFlag1 IN (" + std::to_string(kMarkSubtotalStart) + ", " + std::to_string(kMarkSubtotalEnd) +
            ", " + std::to_string(kMarkUnitPriceStart) + ", " + std::to_string(kMarkUnitPriceEnd) + ")");
    for (const long order1 : marked) {
        if (!findLine(set, upperId, order1) || !isRangeMark(set->m_LineFlag1))
            continue;
        marks->push_back(CLineFlagData{set->m_ListID, set->m_LineFlag1, 0});
        AmountDelta cleared;
        ClearRowMark(set, upperId, order1, &cleared, RangeLines::Keep);
        change->Add(cleared);
        stepProgress();
    }
    return 1;
}

int CEstLineEngine::RestoreRangeMarks(CEstItemSet* set, long upperId, std::vector<CLineFlagData>* marks,
                                      int flag)
{
    for (const CLineFlagData& element : *marks) {
        // A line that is gone (or now lives in another node) has nothing to take the mark.
        if (!set->FindFirst("[ListID]=" + std::to_string(element.m_key)) || set->m_UpperID != upperId)
            continue;
        const long position = set->m_Order1;
        AmountDelta delta;
        switch (element.m_mark) {
        case kMarkSubtotalStart:
            SetSubtotalStart(set, upperId, position, &delta, 1);
            break;
        case kMarkSubtotalEnd:
            SetSubtotalEnd(set, upperId, position, &delta, 1, 0);
            break;
        case kMarkUnitPriceStart:
            SetUnitPriceStart(set, upperId, position, &delta, 1, flag);
            break;
        case kMarkUnitPriceEnd:
            SetUnitPriceEnd(set, upperId, position, &delta, 1, 0);
            break;
        default:
            break;
        }
        // The delta is the change of the node's counted amounts, whatever the mark.
        if (hasChange(delta))
            PropagateToParent(set, upperId, delta.m_change1, delta.m_change2);
    }
    marks->clear();
    return 1;
}

int CEstLineEngine::ReapplyLineMarks(CEstItemSet* set, long /*upperId*/, std::vector<CLineFlagData>* marks)
{
    for (const CLineFlagData& element : *marks) {
        AmountDelta delta;
        switch (element.m_mark) {
        case kMarkSubtotalStart:
            SetSubtotalStart(set, element.m_node, element.m_key, &delta, 1);
            break;
        case kMarkSubtotalEnd:
            SetSubtotalEnd(set, element.m_node, element.m_key, &delta, 1, 0);
            break;
        case kMarkUnitPriceStart:
            SetUnitPriceStart(set, element.m_node, element.m_key, &delta, 1, 0);
            break;
        case kMarkUnitPriceEnd:
            SetUnitPriceEnd(set, element.m_node, element.m_key, &delta, 1, 0);
            break;
        default:
            break;
        }
        if (hasChange(delta))
            PropagateToParent(set, element.m_node, delta.m_change1, delta.m_change2);
    }
    marks->clear();
    return 1;
}

int CEstLineEngine::MoveRows(CEstItemSet* set, long upperId, long first, long last, long target)
{
    if (!set->database())
        return 0;
    const long count = lineCount(set, upperId);
    // A target inside the block is no move (and would break the numbering below).
    if (first < 0 || last < first || last >= count || target < 0 || target > count ||
        (target >= first && target <= last))
        return 0;
    const long n = last - first + 1;
    if (framework::ProgressSink* progress = m_services.progress.progress())
        progress->addRange(static_cast<int>(n));

    // Taking a unit-price end's mark off empties its quantities; they are put back after the move.
    struct EndQuantities
    {
        long listId;
        Currency quantity1, quantity2;
    };
    std::vector<EndQuantities> ends;
    for (const long order1 :
         positionsWhere(set, upperId, first, last, "LineFlag1 = " + std::to_string(kMarkUnitPriceEnd)))
        if (findLine(set, upperId, order1) && set->m_LineFlag1 == kMarkUnitPriceEnd)
            ends.push_back({set->m_ListID, set->m_Suryo1, set->m_Suryo2});

    std::vector<CLineFlagData> marks;
    AmountDelta change;
    StripRangeMarks(set, upperId, first, last, &marks, &change);
    set->m_strFilter.clear();
    set->RequeryPart("UpperID", upperId); // only the node's lines changed

    // The block's amounts leave their range ends, the node and its ancestors.
    takeAmountsOut(set, upperId, first, last, &change);
    stepOffNodeLine(set, upperId);
    PropagateToParent(set, upperId, change.m_change1, change.m_change2);

    // Renumber: make room at the target, put the block there, close the old gap.
    long placed = 0;
    ShiftOrder(set, upperId, target, static_cast<int>(n));
    if (target < first) {
        ShiftOrderRange(set, upperId, first + n, last + n, static_cast<int>(target - (first + n)));
        ShiftOrder(set, upperId, last + 1 + n, static_cast<int>(-n));
        placed = target;
    } else {
        ShiftOrderRange(set, upperId, first, last, static_cast<int>(target - first));
        ShiftOrder(set, upperId, last + 1, static_cast<int>(-n));
        placed = target - n;
    }
    set->RequeryPart("UpperID", upperId); // the node's lines were renumbered

    // The range of the new place, as for a line inserted there.
    const NewLineTarget place = insertTarget(set, upperId, placed);

    // Each moved line joins the range of its place and is stored by key as if over a line with zero
    // figures (as StoreRow(RangeEnd) would store it there), so its whole amount goes to its new range
    // end; the node and its ancestors take the block's sum once.
    estdata::LineRows rows(*set->database(), set->m_strTableName);
    std::vector<estdata::LineRows::Row> lines = rows.readPositions(upperId, placed, placed + n - 1);
    AmountDelta moved;
    for (estdata::LineRows::Row& row : lines) {
        if (rows.wrote(row.line.m_ListID) && !rows.read(row.line.m_ListID, row))
            continue; // a range end an earlier line changed is read again
        CEstItemData line = row.line;
        line.m_SyokeiListID = place.link;
        if (line.m_LineFlag1 == kMarkUnitPriceLine)
            line.m_LineFlag1 = 0;
        if (place.mark == kMarkUnitPriceLine)
            line.m_LineFlag1 = kMarkUnitPriceLine;
        ClearTotals();
        CalcRowData(&line);
        rows.write(row, line, true);
        Currency change1, change2;
        const CEstItemData& stored = row.line;
        if (amountsMove(rows.database(), rows.table(), stored.m_LineFlag1, stored.m_LineFlag2,
                        stored.m_LineFlag3, stored.m_SyokeiListID)) {
            change1 = orZero(stored.m_Kingaku1);
            change2 = orZero(stored.m_Kingaku2);
        }
        updateRangeEnds(set, rows, line.m_SyokeiListID, change1, change2);
        moved.m_change1 += change1;
        moved.m_change2 += change2;
    }
    if (!lines.empty())
        set->host().markModified(set->GetDefaultDBName());
    reloadIfWritten(set, rows);
    stepOffNodeLine(set, upperId);
    PropagateToParent(set, upperId, moved.m_change1, moved.m_change2);

    RestoreRangeMarks(set, upperId, &marks, 1);
    for (const EndQuantities& end : ends) {
        if (!set->FindFirst("[ListID]=" + std::to_string(end.listId)) ||
            set->m_LineFlag1 != kMarkUnitPriceEnd)
            continue;
        CEstItemData line;
        line.LoadFromSet(set);
        line.m_Suryo1 = end.quantity1;
        line.m_Suryo2 = end.quantity2;
        AmountDelta stored;
        StoreRow(set, &line, &stored, Propagate::ToTop);
    }
    NotifyNodeChanged(upperId, 0);
    return 1;
}
