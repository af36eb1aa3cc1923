// CEstLineEngine: storing a recalculated line, carrying its change to range ends and up every parent
// to "_Top", the running totals of a list walk, node levels and change notices.
#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlNames.h"

#include <algorithm>

using estdata::orZero;
using platform::Currency;

namespace {

// More steps than this from a line to "_Top" means the UpperID chain loops; the walk stops there.
constexpr int kMaxChain = 64;

// rows alone cannot tell a chain that ended at the root from one that broke off or ran into the
// step limit, so callers that need a true level test reachedTop as well.
struct Depth
{
    int rows = 0; // rows found along the chain, the root row included
    bool reachedTop = false;
};

// Follows UpperID from row listId until the row with Code "_Top".
Depth walkToTop(platform::db::Database& db, const std::string& table, long listId)
{
    Depth depth;
    // The table name is put into the text because SQL cannot bind an identifier as a parameter;
    // the row id is bound, so one statement serves the whole walk.
    auto statement =
        db.cached("SELECT UpperID, Code FROM " + platform::db::quotedName(table) + " WHERE ListID = ?1");
    long id = listId;
    while (depth.rows < kMaxChain) {
        // The statement still stands on the previous row of the chain, so it has to be reset
        // before the next id is bound.
        statement->reset();
        statement->bindAll({platform::db::Value(static_cast<std::int64_t>(id))});
        // A missing row ends the walk with reachedTop false, while rows keeps the count of rows
        // found before the gap.
        if (!statement->step())
            break;
        ++depth.rows;
        const long upper = static_cast<long>(statement->columnInt64(0));
        // The test comes before UpperID is followed, so the root's own UpperID is not used and
        // need not name a row.
        if (statement->columnText(1) == "_Top") {
            depth.reachedTop = true;
            break;
        }
        id = upper;
    }
    return depth;
}

// Guards the indexes into the per-level arrays of EstUpdateData. It also turns away -1, the value
// used here for a level that is not known.
bool inSlotRange(int level)
{
    return level >= 0 && level < EstUpdateData::LevelCount;
}

} // namespace

// Gives the distance from the row to "_Top", or -1 when there is no database, the chain breaks off
// or it exceeds kMaxChain. Unlike GetNodeLevel, it keeps a failure apart from the root's level 0.
int CEstLineEngine::nodeDepth(CEstItemSet* set, long listId)
{
    if (!set->database())
        return -1;
    const Depth depth = walkToTop(*set->database(), set->m_strTableName, listId);
    // The count includes the root, hence the -1: a row directly under "_Top" walks 2 rows and gets
    // depth 1, and "_Top" itself walks 1 row and gets 0.
    return depth.reachedTop ? depth.rows - 1 : -1;
}

// Works from the file path and the fixed table "EstItem", so it needs no open set. The result 0
// stands for the root and equally for a broken chain or a database error, so a caller cannot tell
// these apart.
int CEstLineEngine::GetNodeLevel(const std::string& filePath, long listId)
{
    try {
        auto db = estdata::BoundRecordset::openDatabase(filePath, true);
        const Depth depth = walkToTop(*db, "EstItem", listId);
        return depth.reachedTop ? depth.rows - 1 : 0;
    } catch (const platform::db::DbException&) {
        return 0;
    }
}

// Does not ask whether the root was reached: a chain that breaks off after 3 rows still gives 2.
// An unknown upperId finds 0 rows, and the clamp turns the resulting -1 into 0, so the result can
// be used as a slot index.
int CEstLineEngine::GetRowDepth(CEstItemSet* set, long upperId)
{
    if (!set->database())
        return 0;
    const Depth depth = walkToTop(*set->database(), set->m_strTableName, upperId);
    return std::clamp(depth.rows - 1, 0, EstUpdateData::LevelCount - 1);
}

// Sends a copy of the notice, so m_pending can be reset for the next operation while the posted
// one is still on its way.
void CEstLineEngine::post(const EstUpdateData& notice)
{
    // A notice whose level lies outside the slots cannot be read by its receivers.
    if (inSlotRange(notice.m_currentLevel))
        m_services.notices.postUpdateData(std::make_unique<EstUpdateData>(notice));
}

// Repaints when view updates are on (m_nViewUpdate is 1) and the attached view is a detail view.
// The line is named by parent and order, not by its ListID.
void CEstLineEngine::repaintIfDetail(long upperId, long order1)
{
    if (m_nViewUpdate == 1 && m_pView && m_pView->viewKind() == estdata::EngineView::Kind::Detail)
        m_services.views.repaintLine(FilePath(), upperId, order1);
}

// Starts from an empty notice with level -1, which post() drops, so nothing goes out until a real
// level has been set.
void CEstLineEngine::startPendingNotice()
{
    // Filled whether or not a view is attached, so a notice never carries another operation's data.
    m_pending = EstUpdateData();
    // Without a view, or with one of kind Other, the notice carries frame id 0.
    const bool fromView = m_pView && m_pView->viewKind() != estdata::EngineView::Kind::Other;
    m_pending.m_frameId = fromView ? m_pView->frameId() : 0;
    m_pending.m_filePath = FilePath();
    m_pending.m_flags = EstUpdateData::TotalsChanged;
    m_pending.m_currentLevel = -1;
}

// For callers that must know the level before the store: nodeDepth walks the chain once, and the
// result goes both to the caller and into the notice. It can be -1.
void CEstLineEngine::beginPendingNotice(CEstItemSet* set, long upperId, int* level)
{
    startPendingNotice();
    *level = nodeDepth(set, upperId);
    m_pending.m_currentLevel = *level;
}

// A discount line with details keeps its unit price with the sign opposite to the sum of its
// details, as climb() subtracts their changes. The totals reported for the tree turn the sign
// back: a unit price of -500 is reported as 500.
void CEstLineEngine::workTypeTotals(long lineFlag1, long lineFlag3, const Currency& price1,
                                    const Currency& price2, Currency* total1, Currency* total2)
{
    if (HasDetails(lineFlag3) && lineFlag1 == kMarkDiscount) {
        MultiplyValues(price1, Currency::fromWhole(-1), total1, ColumnWorkTypePrice);
        MultiplyValues(price2, Currency::fromWhole(-1), total2, ColumnWorkTypePrice);
    } else {
        *total1 = price1;
        *total2 = price2;
    }
}

// The steps run from the lowest parent upward and level belongs to the first of them. With level 2
// and three steps, slots 2, 1 and 0 are filled.
void CEstLineEngine::noteClimb(const ClimbTrace& trace, int level)
{
    for (const ClimbStep& step : trace.steps) {
        if (inSlotRange(level)) {
            const auto slot = static_cast<std::size_t>(level);
            m_pending.m_nodeIds[slot] = step.nodeId;
            m_pending.m_estimateTotals[slot] = step.total1;
            m_pending.m_costTotals[slot] = step.total2;
        }
        // Counts down for skipped steps too, so a climb that starts below the deepest slot still
        // puts its upper nodes into the right slots.
        --level;
    }
}

// The rules of one step of a list walk, for the record set and for lines in memory alike.
template <typename Row> void CEstLineEngine::recalcLine(Row& row, const Currency& old1, const Currency& old2)
{
    const int attributes = GetLineFlagAttributes(row.m_LineFlag1, row.m_LineFlag2, row.m_LineFlag3);
    // The marks are handled before calcFigures, because an end line must hold the sum of its range
    // when its own figures are calculated.
    switch (row.m_LineFlag1) {
    case kMarkSubtotalStart:
        m_subtotalSum1 = m_subtotalSum2 = Currency();
        break;
    case kMarkUnitPriceStart:
        // Every start begins a range of its own: a start whose end was cleared (or that has none yet)
        // must not pass its amount to the end of a later range.
        m_unitPriceSum1 = m_unitPriceSum2 = Currency();
        m_unitPriceOpen = true;
        break;
    case kMarkSubtotalEnd:
        // The sum is not cleared here; the next subtotal start does that.
        RoundValue(&row.m_Kingaku1, m_subtotalSum1, ColumnAmount);
        RoundValue(&row.m_Kingaku2, m_subtotalSum2, ColumnAmount);
        break;
    case kMarkUnitPriceEnd:
        // An end with no start above it (its start was cleared) is an empty range.
        RoundValue(&row.m_Tanka1, m_unitPriceOpen ? m_unitPriceSum1 : Currency(), ColumnUnitPrice);
        RoundValue(&row.m_Tanka2, m_unitPriceOpen ? m_unitPriceSum2 : Currency(), ColumnUnitPrice);
        // Closing the range means that unit-price lines further down add nothing, and that another
        // end without its own start gets zero.
        m_unitPriceSum1 = m_unitPriceSum2 = Currency();
        m_unitPriceOpen = false;
        break;
    default:
        break;
    }
    calcFigures(row);
    // A range line adds the amount it has now: adding the one from before its recalculation would
    // leave the end line's unit price one walk behind. A unit-price line outside a range adds nothing.
    if (row.m_LineFlag1 == kMarkUnitPriceStart ||
        (row.m_LineFlag1 == kMarkUnitPriceLine && m_unitPriceOpen)) {
        // With a start line of 100 and one unit-price line of 250, the sum is 350, which the end
        // line then takes as its unit price. The start's own amount counts because its sum was
        // cleared before calcFigures ran.
        m_unitPriceSum1 += orZero(row.m_Kingaku1);
        m_unitPriceSum2 += orZero(row.m_Kingaku2);
    }

    // Pairs the figures after the recalculation with the amounts from before it. The record is one
    // member reused by each step, so a caller must read it before the next line is recalculated.
    m_rowRecord.Clear();
    m_rowRecord.m_Quantity1 = row.m_Suryo1;
    m_rowRecord.m_Quantity2 = row.m_Suryo2;
    m_rowRecord.m_UnitPrice1 = row.m_Tanka1;
    m_rowRecord.m_UnitPrice2 = row.m_Tanka2;
    m_rowRecord.m_Amount1 = row.m_Kingaku1;
    m_rowRecord.m_Amount2 = row.m_Kingaku2;
    m_rowRecord.m_OldAmount1 = old1;
    m_rowRecord.m_OldAmount2 = old2;

    // The result -1 has to be tested by itself: it has all bits set, so the mask test alone would
    // take such a line for one that is not counted.
    if (attributes == -1 || !(attributes & kMarkNotCounted)) {
        m_totals.m_Quantity1 += orZero(row.m_Suryo1);
        m_totals.m_Quantity2 += orZero(row.m_Suryo2);
        m_totals.m_UnitPrice1 += orZero(row.m_Tanka1);
        m_totals.m_UnitPrice2 += orZero(row.m_Tanka2);
        m_totals.m_Amount1 += orZero(row.m_Kingaku1);
        m_totals.m_Amount2 += orZero(row.m_Kingaku2);
        // Only a line linked to a range end adds to the running subtotal; -1 means no link.
        if (row.m_SyokeiListID != -1) {
            m_subtotalSum1 += orZero(row.m_Kingaku1);
            m_subtotalSum2 += orZero(row.m_Kingaku2);
        }
    }
}

// One step of a walk over the record set: recalculates the current row, stores it and returns its
// figures. The running sums live in members, so rows must come in list order, with a range's start
// before its lines and its end. The returned pointer refers to m_rowRecord.
const LineTotals* CEstLineEngine::RecalcCurrentRow(CEstItemSet* set, int /*flags*/)
{
    // The old amounts are copied first, because recalcLine overwrites these same fields of the
    // set.
    const Currency old1 = set->m_Kingaku1;
    const Currency old2 = set->m_Kingaku2;
    set->Edit();
    recalcLine(*set, old1, old2);
    UpdateRecordset(set, 0);
    return &m_rowRecord;
}

// The template's body is in this source file, so the version for lines in memory is instantiated
// here for callers in other source files. RecalcCurrentRow brings about the one for the record
// set.
template void CEstLineEngine::recalcLine<estdata::FigureLine>(estdata::FigureLine&, const Currency&,
                                                              const Currency&);

// Stores as an outermost call: level -1 makes storeRow start a notice of its own and, after a
// climb with view updates on, post it.
int CEstLineEngine::StoreRow(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, Propagate propagate)
{
    return StoreRowAtLevel(set, line, delta, propagate, -1);
}

// Any level other than -1 means that the caller has already begun m_pending. The store then adds
// its climb from that level and leaves the posting to the caller.
int CEstLineEngine::StoreRowAtLevel(CEstItemSet* set, CEstItemData* line, AmountDelta* delta,
                                    Propagate propagate, int level)
{
    return storeRow(set, line, delta, propagate, level, level == -1);
}

// A start or unit-price line linked to no unit-price end (a start whose end was cleared) counts
// nowhere, so its change goes nowhere.
bool CEstLineEngine::amountsMove(platform::db::Database& db, const std::string& table, long lineFlag1,
                                 long lineFlag2, long lineFlag3, long link)
{
    const int attributes = GetLineFlagAttributes(lineFlag1, lineFlag2, lineFlag3);
    if (attributes == -1 || !(attributes & kMarkNotCounted))
        return true;
    // Other uncounted marks and lines without a link are settled here, without a query.
    if ((lineFlag1 != kMarkUnitPriceLine && lineFlag1 != kMarkUnitPriceStart) || link == -1)
        return false;
    const auto end =
        db.queryValue("SELECT LineFlag1 FROM " + platform::db::quotedName(table) + " WHERE ListID = ?1",
                      {platform::db::Value(static_cast<std::int64_t>(link))});
    // A link to a row that no longer exists, has a null mark or is not a unit-price end counts as
    // no range at all.
    return end && !end->isNull() && end->toInt64() == kMarkUnitPriceEnd;
}

// Answers for the set's current row as its fields stand now, so the result can differ before and
// after a store.
bool CEstLineEngine::amountsMove(CEstItemSet* set)
{
    return set->database() && amountsMove(*set->database(), set->m_strTableName, set->m_LineFlag1,
                                          set->m_LineFlag2, set->m_LineFlag3, set->m_SyokeiListID);
}

// The line is stored through the set; its range ends and parents are read and written by key
// (LineRows), so the set does not move and every line of the climb is read once.
int CEstLineEngine::storeRow(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, Propagate propagate,
                             int level, bool entry)
{
    // The level of a notice that climbs to "_Top" comes from the climb, which reads the chain anyway.
    const bool levelFromClimb = entry && propagate == Propagate::ToTop;
    // Both branches empty m_pending; they differ in whether the level is looked up now or taken
    // from the climb. A nested call, with entry false, must not touch what its caller has
    // collected.
    if (levelFromClimb)
        startPendingNotice();
    else if (entry)
        beginPendingNotice(set, line->m_UpperID, &level);
    ClearTotals();

    // Old and new amounts start from zero here, but m_change1 and m_change2 do not: the caller
    // must have set them.
    delta->m_new1 = delta->m_new2 = Currency();
    delta->m_old1 = delta->m_old2 = Currency();
    // The stored amounts have to be read before StoreToSet replaces them.
    if (amountsMove(set)) {
        delta->m_old1 = orZero(set->m_Kingaku1);
        delta->m_old2 = orZero(set->m_Kingaku2);
    }

    CalcRowData(line);
    // The figures are calculated before the edit begins; StoreToSet must stand between Edit and
    // Update for its values to reach the table.
    set->Edit();
    line->StoreToSet(set);
    set->Update();

    // Asked again because the store may have changed the mark or the link. A line of 1000 that
    // stops counting has old 1000 and new 0, so -1000 goes to its parents.
    if (amountsMove(set)) {
        delta->m_new1 = orZero(set->m_Kingaku1);
        delta->m_new2 = orZero(set->m_Kingaku2);
    }
    // Adds to what the caller left in the delta, and the sum is what travels on. Starting from 0,
    // an amount going from 1000 to 1200 gives 200.
    delta->m_change1 += delta->m_new1 - delta->m_old1;
    delta->m_change2 += delta->m_new2 - delta->m_old2;

    // StoreOnly ends here with the delta filled in, so the caller can pass the change on itself.
    if (propagate == Propagate::StoreOnly)
        return 1;
    estdata::LineRows rows(*set->database(), set->m_strTableName);
    // Must run before the climb: a unit-price end replaces the change by that of its own amount,
    // and this is what the parents have to receive.
    updateRangeEnds(set, rows, line->m_SyokeiListID, delta->m_change1, delta->m_change2);
    if (propagate == Propagate::ToTop) {
        ClimbTrace trace;
        climb(set, rows, line->m_UpperID, delta->m_change1, delta->m_change2, trace, 0);
        // The level is known once the climb has run, and noteClimb needs it to choose the slots.
        if (levelFromClimb) {
            level = trace.firstLevel();
            m_pending.m_currentLevel = level;
        }
        noteClimb(trace, level);
    }
    // Range ends and parents were written by key behind the set's back, so its current row may be
    // out of date if it was one of them.
    reloadIfWritten(set, rows);

    if (propagate == Propagate::ToTop && entry && m_nViewUpdate == 1)
        post(m_pending);
    return 1;
}

// Climbing is a mutual recursion: climb() changes a parent and hands it here, and this stores it
// and calls climb() for the next one up with the change of the parent's own amount.
void CEstLineEngine::storeKeyed(CEstItemSet* set, estdata::LineRows& rows, estdata::LineRows::Row& row,
                                CEstItemData line, Currency& change1, Currency& change2, ClimbTrace& trace,
                                int depth)
{
    // Taken out first, because line is moved away by the next call.
    const long upperId = line.m_UpperID;
    storeKeyedToRangeEnd(set, rows, row, std::move(line), change1, change2);
    climb(set, rows, upperId, change1, change2, trace, depth);
}

// Does for a row read by key what storeRow does through the set, up to the range ends. The changes
// are assigned, not added, so the caller need not clear them; on return they hold what the parent
// is to receive.
void CEstLineEngine::storeKeyedToRangeEnd(CEstItemSet* set, estdata::LineRows& rows,
                                          estdata::LineRows::Row& row, CEstItemData line, Currency& change1,
                                          Currency& change2)
{
    ClearTotals();
    Currency old1, old2, new1, new2;
    // A reference on purpose: before rows.write it gives the old state, and afterwards the same
    // names are read for the new amounts.
    const CEstItemData& stored = row.line;
    if (amountsMove(rows.database(), rows.table(), stored.m_LineFlag1, stored.m_LineFlag2, stored.m_LineFlag3,
                    stored.m_SyokeiListID)) {
        old1 = orZero(stored.m_Kingaku1);
        old2 = orZero(stored.m_Kingaku2);
    }
    CalcRowData(&line);
    rows.write(row, line, true);
    if (amountsMove(rows.database(), rows.table(), stored.m_LineFlag1, stored.m_LineFlag2, stored.m_LineFlag3,
                    stored.m_SyokeiListID)) {
        new1 = orZero(stored.m_Kingaku1);
        new2 = orZero(stored.m_Kingaku2);
    }
    change1 = new1 - old1;
    change2 = new2 - old2;
    updateRangeEnds(set, rows, line.m_SyokeiListID, change1, change2);
}

// The parent line takes the change in its unit price and passes on its own amount change; "_Top"
// takes it in its amount, which its unit price equals.
void CEstLineEngine::climb(CEstItemSet* set, estdata::LineRows& rows, long upperId, Currency change1,
                           Currency change2, ClimbTrace& trace, int depth)
{
    estdata::LineRows::Row parentRow;
    // Ends quietly at a missing parent or at the chain limit. Rows stored so far stay stored, and
    // reachedTop is not set in the trace.
    if (depth >= kMaxChain || !rows.read(upperId, parentRow))
        return;
    ClimbStep step;
    step.nodeId = parentRow.line.m_ListID;
    // The root is not passed through CalcRowData and has no parent to inform, so the recursion
    // ends here.
    if (parentRow.line.m_Code == "_Top") {
        CEstItemData top = parentRow.line;
        AddValues(top.m_Kingaku1, change1, &top.m_Kingaku1, ColumnAmount);
        AddValues(top.m_Kingaku2, change2, &top.m_Kingaku2, ColumnAmount);
        top.m_Tanka1 = top.m_Kingaku1;
        top.m_Tanka2 = top.m_Kingaku2;
        step.total1 = top.m_Kingaku1;
        step.total2 = top.m_Kingaku2;
        trace.steps.push_back(step);
        trace.reachedTop = true;
        rows.write(parentRow, top, false);
        return;
    }
    // Works on a copy: parentRow.line must keep the stored amounts, from which
    // storeKeyedToRangeEnd takes the old values.
    CEstItemData parent = parentRow.line;
    // A discount parent takes the change with the opposite sign: if its details grow by 200, a
    // unit price of -500 becomes -700.
    if (HasDetails(parent.m_LineFlag3) && parent.m_LineFlag1 == kMarkDiscount) {
        SubtractValues(parent.m_Tanka1, change1, &parent.m_Tanka1, ColumnWorkTypePrice);
        SubtractValues(parent.m_Tanka2, change2, &parent.m_Tanka2, ColumnWorkTypePrice);
    } else {
        AddValues(parent.m_Tanka1, change1, &parent.m_Tanka1, ColumnWorkTypePrice);
        AddValues(parent.m_Tanka2, change2, &parent.m_Tanka2, ColumnWorkTypePrice);
    }
    workTypeTotals(parent.m_LineFlag1, parent.m_LineFlag3, parent.m_Tanka1, parent.m_Tanka2, &step.total1,
                   &step.total2);
    // Recorded before the recursion, so the steps stand in order from the lowest parent to the
    // root, as noteClimb expects.
    trace.steps.push_back(step);
    // The next level gets the change of the parent's amount after CalcRowData, which need not
    // equal the change that came in from below.
    Currency parentChange1, parentChange2;
    storeKeyed(set, rows, parentRow, parent, parentChange1, parentChange2, trace, depth + 1);
}

// Setting the set to its own bookmark reads the current row again. This is left out when the set
// is on no row, when that row was not written, or during an edit, whose unsaved values must not be
// replaced.
void CEstLineEngine::reloadIfWritten(CEstItemSet* set, const estdata::LineRows& rows)
{
    if (!set->IsOpen() || set->IsBOF() || set->IsEOF() || set->editMode() != platform::db::EditMode::None ||
        !rows.wrote(set->m_ListID))
        return;
    try {
        set->SetBookmark(set->GetBookmark());
    } catch (const platform::db::DbException&) {
        // The row went away meanwhile; the caller positions the set again.
    }
}

// Moves one row on when the set stands on the node's own line, so that a walk over the lines does
// not take it for one of them. If it was the last row, the set ends at EOF.
void CEstLineEngine::stepOffNodeLine(CEstItemSet* set, long node)
{
    if (set->IsOpen() && !set->IsBOF() && !set->IsEOF() && set->m_ListID == node)
        set->MoveNext();
}

// For callers that have already stored a line and still owe its change to the range ends. On
// return, change1 and change2 hold what is to go on to the parent. The result is 1 even if
// endListId is -1 or names no row.
int CEstLineEngine::UpdateRangeEndRow(CEstItemSet* set, long endListId, Currency& change1, Currency& change2)
{
    estdata::LineRows rows(*set->database(), set->m_strTableName);
    updateRangeEnds(set, rows, endListId, change1, change2);
    reloadIfWritten(set, rows);
    return 1;
}

void CEstLineEngine::updateRangeEnds(CEstItemSet* set, estdata::LineRows& rows, long endListId,
                                     Currency& change1, Currency& change2)
{
    estdata::LineRows::Row end;
    long endId = endListId;
    // A range end can itself be linked to another end, so the links are followed until -1. The
    // step limit stops links that form a loop.
    for (int step = 0; step < kMaxChain && endId != -1; ++step) {
        if (!rows.read(endId, end))
            break;
        ClearTotals();
        CEstItemData line = end.line;
        // A unit-price end takes the change in its unit price, and its amount follows from
        // CalcRowData. An amount going from 3000 to 3600 turns the change into 600 for the next
        // end and the parents.
        if (line.m_LineFlag1 == kMarkUnitPriceEnd) {
            const Currency old1 = orZero(line.m_Kingaku1);
            const Currency old2 = orZero(line.m_Kingaku2);
            AddValues(line.m_Tanka1, change1, &line.m_Tanka1, ColumnUnitPrice);
            AddValues(line.m_Tanka2, change2, &line.m_Tanka2, ColumnUnitPrice);
            CalcRowData(&line);
            rows.write(end, line, false);
            set->host().markModified(set->GetDefaultDBName());
            change1 = orZero(end.line.m_Kingaku1) - old1;
            change2 = orZero(end.line.m_Kingaku2) - old2;
        } else {
            // Here the change goes straight into the amount and travels on unaltered.
            AddValues(line.m_Kingaku1, change1, &line.m_Kingaku1, ColumnAmount);
            AddValues(line.m_Kingaku2, change2, &line.m_Kingaku2, ColumnAmount);
            rows.write(end, line, false);
            set->host().markModified(set->GetDefaultDBName());
        }
        const long mark = end.line.m_LineFlag1;
        // Mark and link are taken out before the next pass reads another row into end.
        const long next = end.line.m_SyokeiListID;
        repaintIfDetail(end.line.m_UpperID, end.line.m_Order1);
        // The link of a line that is neither kind of range end is not followed.
        if (mark != kMarkSubtotalEnd && mark != kMarkUnitPriceEnd)
            break;
        endId = next;
    }
}

// Carries a change into one parent and from there up to "_Top", then posts one notice for the
// whole path. Returns 0 without writing when the set already stands on the parent or the parent
// cannot be read.
int CEstLineEngine::PropagateToParent(CEstItemSet* set, long parentListId, Currency change1, Currency change2)
{
    if (!set->IsBOF() && !set->IsEOF() && set->m_ListID == parentListId)
        return 0;
    estdata::LineRows rows(*set->database(), set->m_strTableName);
    estdata::LineRows::Row parentRow;
    if (!rows.read(parentListId, parentRow))
        return 0;

    Currency value1;
    Currency value2;
    // The root is written directly; other parents go through storeKeyed, so that their range ends
    // and their own parents follow.
    if (parentRow.line.m_Code != "_Top") {
        CEstItemData parent = parentRow.line;
        if (HasDetails(parent.m_LineFlag3) && parent.m_LineFlag1 == kMarkDiscount) {
            SubtractValues(parent.m_Tanka1, change1, &parent.m_Tanka1, ColumnWorkTypePrice);
            SubtractValues(parent.m_Tanka2, change2, &parent.m_Tanka2, ColumnWorkTypePrice);
        } else {
            AddValues(parent.m_Tanka1, change1, &parent.m_Tanka1, ColumnWorkTypePrice);
            AddValues(parent.m_Tanka2, change2, &parent.m_Tanka2, ColumnWorkTypePrice);
            // Presets the amount in the copy only; parentRow.line still has the stored one for
            // working out the change.
            parent.m_Kingaku1 = parent.m_Tanka1;
            parent.m_Kingaku2 = parent.m_Tanka2;
        }
        workTypeTotals(parent.m_LineFlag1, parent.m_LineFlag3, parent.m_Tanka1, parent.m_Tanka2, &value1,
                       &value2);
        // As StoreRowAtLevel(level -1) of the parent line, quietly: a fresh notice from the parent up.
        ScopedViewUpdate quiet(*this, 0);
        startPendingNotice();
        Currency change1Up, change2Up;
        ClimbTrace trace;
        // The trace begins at the parent of parentListId; the parent itself is added to the notice
        // further down.
        storeKeyed(set, rows, parentRow, parent, change1Up, change2Up, trace, 0);
        m_pending.m_currentLevel = trace.firstLevel();
        noteClimb(trace, m_pending.m_currentLevel);
    } else {
        CEstItemData top = parentRow.line;
        AddValues(top.m_Kingaku1, change1, &top.m_Kingaku1, ColumnAmount);
        AddValues(top.m_Kingaku2, change2, &top.m_Kingaku2, ColumnAmount);
        top.m_Tanka1 = top.m_Kingaku1;
        top.m_Tanka2 = top.m_Kingaku2;
        value1 = top.m_Kingaku1;
        value2 = top.m_Kingaku2;
        m_pending = EstUpdateData();
        // The root has nothing above it, so the level starts at -1 and the increment below makes
        // it 0.
        m_pending.m_currentLevel = -1;
        rows.write(parentRow, top, false);
    }
    reloadIfWritten(set, rows);

    const bool fromView = m_pView && m_pView->viewKind() != estdata::EngineView::Kind::Other;
    m_pending.m_frameId = fromView ? m_pView->frameId() : 0;
    m_pending.m_filePath = FilePath();
    m_pending.m_flags = EstUpdateData::TotalsChanged;
    // Moves from the last noted level down to the parent itself. For a parent at depth 2, the
    // climb has filled slots 1 and 0, and its own totals go into slot 2.
    const int level = ++m_pending.m_currentLevel;
    if (inSlotRange(level)) {
        m_pending.m_nodeIds[static_cast<std::size_t>(level)] = parentListId;
        m_pending.m_estimateTotals[static_cast<std::size_t>(level)] = value1;
        m_pending.m_costTotals[static_cast<std::size_t>(level)] = value2;
    }
    // Reached after the quiet scope has ended, so the caller's setting decides whether the notice
    // goes out.
    if (m_nViewUpdate == 1)
        post(m_pending);
    return 1;
}

// Uses m_notice, not m_pending, so the totals collected there stay as they are. The parameter post
// hides the method of that name.
void CEstLineEngine::NotifyNodeChanged(long listId, int post)
{
    const int level = GetNodeLevel(FilePath(), listId);
    m_notice = EstUpdateData();
    m_notice.m_filePath = FilePath();
    m_notice.m_currentLevel = level;
    // The node goes one slot below the notice's level: with level 0, its id stands in slot 1.
    if (inSlotRange(level + 1))
        m_notice.m_nodeIds[static_cast<std::size_t>(level + 1)] = listId;
    m_notice.m_flags = EstUpdateData::NodeChanged;
    // With 1, a copy goes out as a notice; any other value refreshes the tree at once and leaves
    // the notice in m_notice.
    if (post == 1)
        m_services.notices.postUpdateData(std::make_unique<EstUpdateData>(m_notice));
    else
        m_services.tree.refreshTree(FilePath());
}
