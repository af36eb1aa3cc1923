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
#include <optional>

using estdata::orZero;
using platform::Currency;

namespace {

// More steps than this from a line to "_Top" means the UpperID chain loops; the walk stops there.
constexpr int kMaxChain = 64;

struct Depth
{
    int rows = 0; // rows found along the chain, the root row included
    bool reachedTop = false;
};

// Follows UpperID from row listId until the row with Code "_Top".
Depth walkToTop(platform::db::Database& db, const std::string& table, long listId)
{
    Depth depth;
    auto statement =
        db.prepare("SELECT UpperID, Code FROM " + platform::db::quotedName(table) + " WHERE ListID = ?1");
    long id = listId;
    while (depth.rows < kMaxChain) {
        statement.reset();
        statement.bindAll({platform::db::Value(static_cast<std::int64_t>(id))});
        if (!statement.step())
            break;
        ++depth.rows;
        const long upper = static_cast<long>(statement.columnInt64(0));
        if (statement.columnText(1) == "_Top") {
            depth.reachedTop = true;
            break;
        }
        id = upper;
    }
    statement.reset();
    return depth;
}

bool inSlotRange(int level)
{
    return level >= 0 && level < EstUpdateData::LevelCount;
}

} // namespace

int CEstLineEngine::nodeDepth(CEstItemSet* set, long listId)
{
    if (!set->database())
        return -1;
    const Depth depth = walkToTop(*set->database(), set->m_strTableName, listId);
    return depth.reachedTop ? depth.rows - 1 : -1;
}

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

int CEstLineEngine::GetRowDepth(CEstItemSet* set, long upperId)
{
    if (!set->database())
        return 0;
    const Depth depth = walkToTop(*set->database(), set->m_strTableName, upperId);
    return std::clamp(depth.rows - 1, 0, EstUpdateData::LevelCount - 1);
}

void CEstLineEngine::post(const EstUpdateData& notice)
{
    // A notice whose level lies outside the slots cannot be read by its receivers.
    if (inSlotRange(notice.m_currentLevel))
        m_services.notices.postUpdateData(std::make_unique<EstUpdateData>(notice));
}

void CEstLineEngine::repaintIfDetail(long upperId, long order1)
{
    if (m_nViewUpdate == 1 && m_pView && m_pView->viewKind() == estdata::EngineView::Kind::Detail)
        m_services.views.repaintLine(FilePath(), upperId, order1);
}

void CEstLineEngine::beginPendingNotice(CEstItemSet* set, long upperId, int* level)
{
    // Filled whether or not a view is attached, so a notice never carries another operation's data.
    m_pending = EstUpdateData();
    const bool fromView = m_pView && m_pView->viewKind() != estdata::EngineView::Kind::Other;
    m_pending.m_frameId = fromView ? m_pView->frameId() : 0;
    m_pending.m_filePath = FilePath();
    m_pending.m_flags = EstUpdateData::TotalsChanged;
    *level = nodeDepth(set, upperId);
    m_pending.m_currentLevel = *level;
}

const LineTotals* CEstLineEngine::RecalcCurrentRow(CEstItemSet* set, int /*flags*/)
{
    const Currency old1 = set->m_Kingaku1;
    const Currency old2 = set->m_Kingaku2;
    set->Edit();
    const int attributes = GetLineFlagAttributes(set->m_LineFlag1, set->m_LineFlag2, set->m_LineFlag3);
    switch (set->m_LineFlag1) {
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
        RoundValue(&set->m_Kingaku1, m_subtotalSum1, ColumnAmount);
        RoundValue(&set->m_Kingaku2, m_subtotalSum2, ColumnAmount);
        break;
    case kMarkUnitPriceEnd:
        // An end with no start above it (its start was cleared) is an empty range.
        RoundValue(&set->m_Tanka1, m_unitPriceOpen ? m_unitPriceSum1 : Currency(), ColumnUnitPrice);
        RoundValue(&set->m_Tanka2, m_unitPriceOpen ? m_unitPriceSum2 : Currency(), ColumnUnitPrice);
        m_unitPriceSum1 = m_unitPriceSum2 = Currency();
        m_unitPriceOpen = false;
        break;
    default:
        break;
    }
    CalcRow(set);
    // A range line adds the amount it has now: adding the one from before its recalculation would
    // leave the end line's unit price one walk behind. A unit-price line outside a range adds nothing.
    if (set->m_LineFlag1 == kMarkUnitPriceStart ||
        (set->m_LineFlag1 == kMarkUnitPriceLine && m_unitPriceOpen)) {
        m_unitPriceSum1 += orZero(set->m_Kingaku1);
        m_unitPriceSum2 += orZero(set->m_Kingaku2);
    }

    m_rowRecord.Clear();
    m_rowRecord.m_Quantity1 = set->m_Suryo1;
    m_rowRecord.m_Quantity2 = set->m_Suryo2;
    m_rowRecord.m_UnitPrice1 = set->m_Tanka1;
    m_rowRecord.m_UnitPrice2 = set->m_Tanka2;
    m_rowRecord.m_Amount1 = set->m_Kingaku1;
    m_rowRecord.m_Amount2 = set->m_Kingaku2;
    m_rowRecord.m_OldAmount1 = old1;
    m_rowRecord.m_OldAmount2 = old2;

    if (attributes == -1 || !(attributes & kMarkNotCounted)) {
        m_totals.m_Quantity1 += orZero(set->m_Suryo1);
        m_totals.m_Quantity2 += orZero(set->m_Suryo2);
        m_totals.m_UnitPrice1 += orZero(set->m_Tanka1);
        m_totals.m_UnitPrice2 += orZero(set->m_Tanka2);
        m_totals.m_Amount1 += orZero(set->m_Kingaku1);
        m_totals.m_Amount2 += orZero(set->m_Kingaku2);
        if (set->m_SyokeiListID != -1) {
            m_subtotalSum1 += orZero(set->m_Kingaku1);
            m_subtotalSum2 += orZero(set->m_Kingaku2);
        }
    }
    UpdateRecordset(set, 0);
    return &m_rowRecord;
}

int CEstLineEngine::StoreRow(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, Propagate propagate)
{
    return StoreRowAtLevel(set, line, delta, propagate, -1);
}

int CEstLineEngine::StoreRowAtLevel(CEstItemSet* set, CEstItemData* line, AmountDelta* delta,
                                    Propagate propagate, int level)
{
    return storeRow(set, line, delta, propagate, level, level == -1, 0);
}

namespace {

// Whether the set's line takes part in a stored change: counted lines, and the start and lines of a
// unit-price range, which count through their end line. A start or unit-price line linked to no
// unit-price end (a start whose end was cleared) counts nowhere, so its change goes nowhere.
bool amountsMove(CEstItemSet* set)
{
    const long mark = set->m_LineFlag1;
    const int attributes = CEstLineEngine::GetLineFlagAttributes(mark, set->m_LineFlag2, set->m_LineFlag3);
    if (attributes == -1 || !(attributes & kMarkNotCounted))
        return true;
    if ((mark != kMarkUnitPriceLine && mark != kMarkUnitPriceStart) || set->m_SyokeiListID == -1 ||
        !set->database())
        return false;
    const auto end = set->database()->queryValue(
        "SELECT LineFlag1 FROM " + platform::db::quotedName(set->m_strTableName) + " WHERE ListID = ?1",
        {set->m_SyokeiListID});
    return end && !end->isNull() && end->toInt64() == kMarkUnitPriceEnd;
}

} // namespace

int CEstLineEngine::storeRow(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, Propagate propagate,
                             int level, bool entry, int depth)
{
    if (entry)
        beginPendingNotice(set, line->m_UpperID, &level);
    ClearTotals();

    delta->m_new1 = delta->m_new2 = Currency();
    delta->m_old1 = delta->m_old2 = Currency();
    if (amountsMove(set)) {
        delta->m_old1 = orZero(set->m_Kingaku1);
        delta->m_old2 = orZero(set->m_Kingaku2);
    }

    CalcRowData(line);
    set->Edit();
    line->StoreToSet(set);
    set->Update();

    if (amountsMove(set)) {
        delta->m_new1 = orZero(set->m_Kingaku1);
        delta->m_new2 = orZero(set->m_Kingaku2);
    }
    delta->m_change1 += delta->m_new1 - delta->m_old1;
    delta->m_change2 += delta->m_new2 - delta->m_old2;

    if (propagate == Propagate::StoreOnly)
        return 1;
    UpdateRangeEndRow(set, line->m_SyokeiListID, delta->m_change1, delta->m_change2);
    if (propagate == Propagate::RangeEnd)
        return 1;

    // Climb: the parent line takes the change in its unit price and passes on its own amount change.
    if (depth < kMaxChain && set->FindFirst("[ListID]=" + std::to_string(line->m_UpperID))) {
        if (inSlotRange(level))
            m_pending.m_nodeIds[static_cast<std::size_t>(level)] = set->m_ListID;
        if (set->m_Code != "_Top") {
            CEstItemData parent;
            parent.LoadFromSet(set);
            Currency total1;
            Currency total2;
            if (HasDetails(parent.m_LineFlag3) && parent.m_LineFlag1 == kMarkDiscount) {
                SubtractValues(parent.m_Tanka1, delta->m_change1, &parent.m_Tanka1, ColumnUnitPrice);
                SubtractValues(parent.m_Tanka2, delta->m_change2, &parent.m_Tanka2, ColumnUnitPrice);
                MultiplyValues(parent.m_Tanka1, Currency::fromWhole(-1), &total1, ColumnUnitPrice);
                MultiplyValues(parent.m_Tanka2, Currency::fromWhole(-1), &total2, ColumnUnitPrice);
            } else {
                AddValues(parent.m_Tanka1, delta->m_change1, &parent.m_Tanka1, ColumnUnitPrice);
                AddValues(parent.m_Tanka2, delta->m_change2, &parent.m_Tanka2, ColumnUnitPrice);
                total1 = parent.m_Tanka1;
                total2 = parent.m_Tanka2;
            }
            if (inSlotRange(level)) {
                m_pending.m_estimateTotals[static_cast<std::size_t>(level)] = total1;
                m_pending.m_costTotals[static_cast<std::size_t>(level)] = total2;
            }
            AmountDelta parentDelta;
            storeRow(set, &parent, &parentDelta, propagate, level - 1, false, depth + 1);
        } else {
            set->Edit();
            AddValues(set->m_Kingaku1, delta->m_change1, &set->m_Kingaku1, ColumnAmount);
            AddValues(set->m_Kingaku2, delta->m_change2, &set->m_Kingaku2, ColumnAmount);
            set->m_Tanka1 = set->m_Kingaku1;
            set->m_Tanka2 = set->m_Kingaku2;
            if (inSlotRange(level)) {
                m_pending.m_estimateTotals[static_cast<std::size_t>(level)] = set->m_Kingaku1;
                m_pending.m_costTotals[static_cast<std::size_t>(level)] = set->m_Kingaku2;
            }
            set->Update();
        }
    }

    if (entry && m_nViewUpdate == 1)
        post(m_pending);
    return 1;
}

namespace {

std::optional<platform::db::Bookmark> currentBookmark(CEstItemSet* set)
{
    if (set->IsBOF() || set->IsEOF())
        return std::nullopt;
    try {
        return set->GetBookmark();
    } catch (const platform::db::DbException&) {
        return std::nullopt;
    }
}

void restoreBookmark(CEstItemSet* set, const std::optional<platform::db::Bookmark>& bookmark)
{
    if (!bookmark)
        return;
    try {
        set->SetBookmark(*bookmark);
    } catch (const platform::db::DbException&) {
        // The row went away meanwhile; the caller positions the set again.
    }
}

} // namespace

int CEstLineEngine::UpdateRangeEndRow(CEstItemSet* set, long endListId, Currency& change1, Currency& change2)
{
    const auto bookmark = currentBookmark(set);
    long endId = endListId;
    for (int step = 0; step < kMaxChain && endId != -1; ++step) {
        if (!set->FindFirst("[ListID]=" + std::to_string(endId)))
            break;
        ClearTotals();
        set->Edit();
        if (set->m_LineFlag1 == kMarkUnitPriceEnd) {
            const Currency old1 = orZero(set->m_Kingaku1);
            const Currency old2 = orZero(set->m_Kingaku2);
            AddValues(set->m_Tanka1, change1, &set->m_Tanka1, ColumnUnitPrice);
            AddValues(set->m_Tanka2, change2, &set->m_Tanka2, ColumnUnitPrice);
            CalcRow(set);
            UpdateRecordset(set, 0);
            change1 = orZero(set->m_Kingaku1) - old1;
            change2 = orZero(set->m_Kingaku2) - old2;
        } else {
            AddValues(set->m_Kingaku1, change1, &set->m_Kingaku1, ColumnAmount);
            AddValues(set->m_Kingaku2, change2, &set->m_Kingaku2, ColumnAmount);
            UpdateRecordset(set, 0);
        }
        const long mark = set->m_LineFlag1;
        const long next = set->m_SyokeiListID;
        repaintIfDetail(set->m_UpperID, set->m_Order1);
        if (mark != kMarkSubtotalEnd && mark != kMarkUnitPriceEnd)
            break;
        endId = next;
    }
    restoreBookmark(set, bookmark);
    return 1;
}

int CEstLineEngine::PropagateToParent(CEstItemSet* set, long parentListId, Currency change1, Currency change2)
{
    if (!set->IsBOF() && !set->IsEOF() && set->m_ListID == parentListId)
        return 0;
    if (!set->FindFirst("[ListID] = " + std::to_string(parentListId)))
        return 0;

    Currency value1;
    Currency value2;
    if (set->m_Code != "_Top") {
        CEstItemData parent;
        parent.LoadFromSet(set);
        if (HasDetails(parent.m_LineFlag3) && parent.m_LineFlag1 == kMarkDiscount) {
            SubtractValues(parent.m_Tanka1, change1, &parent.m_Tanka1, ColumnUnitPrice);
            SubtractValues(parent.m_Tanka2, change2, &parent.m_Tanka2, ColumnUnitPrice);
            MultiplyValues(parent.m_Tanka1, Currency::fromWhole(-1), &value1, ColumnUnitPrice);
            MultiplyValues(parent.m_Tanka2, Currency::fromWhole(-1), &value2, ColumnUnitPrice);
        } else {
            AddValues(parent.m_Tanka1, change1, &parent.m_Tanka1, ColumnUnitPrice);
            AddValues(parent.m_Tanka2, change2, &parent.m_Tanka2, ColumnUnitPrice);
            parent.m_Kingaku1 = parent.m_Tanka1;
            parent.m_Kingaku2 = parent.m_Tanka2;
            value1 = parent.m_Tanka1;
            value2 = parent.m_Tanka2;
        }
        ScopedViewUpdate quiet(*this, 0);
        AmountDelta delta;
        StoreRowAtLevel(set, &parent, &delta, Propagate::ToTop, -1);
    } else {
        set->Edit();
        AddValues(set->m_Kingaku1, change1, &set->m_Kingaku1, ColumnAmount);
        AddValues(set->m_Kingaku2, change2, &set->m_Kingaku2, ColumnAmount);
        set->m_Tanka1 = set->m_Kingaku1;
        set->m_Tanka2 = set->m_Kingaku2;
        value1 = set->m_Kingaku1;
        value2 = set->m_Kingaku2;
        m_pending = EstUpdateData();
        m_pending.m_currentLevel = -1;
        set->Update();
    }

    const bool fromView = m_pView && m_pView->viewKind() != estdata::EngineView::Kind::Other;
    m_pending.m_frameId = fromView ? m_pView->frameId() : 0;
    m_pending.m_filePath = FilePath();
    m_pending.m_flags = EstUpdateData::TotalsChanged;
    const int level = ++m_pending.m_currentLevel;
    if (inSlotRange(level)) {
        m_pending.m_nodeIds[static_cast<std::size_t>(level)] = parentListId;
        m_pending.m_estimateTotals[static_cast<std::size_t>(level)] = value1;
        m_pending.m_costTotals[static_cast<std::size_t>(level)] = value2;
    }
    if (m_nViewUpdate == 1)
        post(m_pending);
    return 1;
}

void CEstLineEngine::NotifyNodeChanged(long listId, int post)
{
    const int level = GetNodeLevel(FilePath(), listId);
    m_notice = EstUpdateData();
    m_notice.m_filePath = FilePath();
    m_notice.m_currentLevel = level;
    if (inSlotRange(level + 1))
        m_notice.m_nodeIds[static_cast<std::size_t>(level + 1)] = listId;
    m_notice.m_flags = EstUpdateData::NodeChanged;
    if (post == 1)
        m_services.notices.postUpdateData(std::make_unique<EstUpdateData>(m_notice));
    else
        m_services.tree.refreshTree(FilePath());
}
