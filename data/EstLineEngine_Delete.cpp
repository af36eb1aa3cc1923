// CEstLineEngine: deleting, erasing and inserting lines of one node, keeping Order1 dense and every
// sum true. Lower levels are found from the data (UpperID), so no window is needed.
#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "data/LineRows.h"
#include "data/RecordsetHost.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"

#include <set>
#include <span>
#include <vector>

using estdata::orZero;
using platform::Currency;
using platform::db::Value;

namespace {

constexpr const char* kEraseQuestion = "下の階層を持つ行が消去されます。\n実行しますか？";
constexpr const char* kEraseCaption = "編集";

// A line with lower levels: LineFlag3 without the two amount-input bits is 0x300.
bool hasLowerLevels(long lineFlag3)
{
    return (lineFlag3 & ~static_cast<long>(kMarkAmountInput1 | kMarkAmountInput2)) == kMarkHasDetails;
}

// The rows of the file that belong to the lines of `ids` as work types: tree row and window placement.
void deleteNodeRows(platform::db::Database& db, const std::string& idQuery, std::span<const Value> params)
{
    db.execute("DELETE FROM TreeData WHERE KosyuID IN (" + idQuery + ")", params);
    if (db.tableExists("KoSyuWinDt"))
        db.execute("DELETE FROM KoSyuWinDt WHERE (NameID IS NULL OR NameID = '') AND KosyuID IN (" + idQuery +
                       ")",
                   params);
}

} // namespace

// Deletes the lines chosen by `seed` (a SELECT of ListIDs with parameters ?1..?3) and every line below
// them, with the tree and placement rows of those work types, after closing their detail windows.
// extraWindow: a node whose window closes too (DeleteSubtree's own node), 0 for none.
void CEstLineEngine::deleteLowerLevels(CEstItemSet* set, const std::string& seed,
                                       const std::vector<long>& seedParams, long extraWindow)
{
    platform::db::Database& db = *set->database();
    std::vector<Value> params;
    for (long value : seedParams)
        params.emplace_back(static_cast<std::int64_t>(value));
    const std::string table = platform::db::quotedName(set->m_strTableName);
    // UNION (not UNION ALL) ends the walk even on a file whose UpperID chain loops.
    const std::string ids = "WITH RECURSIVE sub(id) AS (" + seed + " UNION SELECT e.ListID FROM " + table +
                            " e JOIN sub ON e.UpperID = sub.id) SELECT id FROM sub";

    std::set<long> nodes;
    if (extraWindow != 0)
        nodes.insert(extraWindow);
    {
        // Work-type lines, and any line that has lines below it.
        auto statement =
            db.prepare("SELECT ListID FROM " + table + " WHERE ListID IN (" + ids + ") AND ((LineFlag3 & " +
                       std::to_string(kMarkHasDetails) + ") = " + std::to_string(kMarkHasDetails) +
                       " OR ListID IN (SELECT UpperID FROM " + table + "))");
        statement.bindAll(params);
        while (statement.step())
            nodes.insert(static_cast<long>(statement.columnInt64(0)));
        statement.reset();
    }
    if (!nodes.empty()) {
        for (const estdata::FileWindow& window : m_services.windows.fileWindows(FilePath())) {
            if (window.kind == estdata::FileWindow::Kind::Detail && nodes.count(window.nodeId))
                m_services.windows.closeWindow(window.id);
        }
    }
    // Tree and placement rows exist for the file's own table only (not for an undo step's copy).
    if (set->m_strTableName == "EstItem")
        deleteNodeRows(db, ids, params);
    db.execute("DELETE FROM " + table + " WHERE ListID IN (" + ids + ")", params);
}

long CEstLineEngine::lineCount(CEstItemSet* set, long upperId)
{
    auto value = set->database()->queryValue(
        "SELECT COUNT(*) FROM " + platform::db::quotedName(set->m_strTableName) + " WHERE UpperID = ?1",
        {upperId});
    return value ? static_cast<long>(value->toInt64()) : 0;
}

void CEstLineEngine::takeAmountsOut(CEstItemSet* set, long upperId, long first, long last,
                                    AmountDelta* change)
{
    // The lines read at once; one whose figures an earlier line's range end took is read again.
    estdata::LineRows rows(*set->database(), set->m_strTableName);
    std::vector<estdata::LineRows::Row> lines = rows.readPositions(upperId, first, last);
    auto next = lines.begin();
    for (long order1 = first; order1 <= last; ++order1) {
        stepProgress();
        while (next != lines.end() && next->line.m_Order1 < order1)
            ++next;
        if (next == lines.end() || next->line.m_Order1 != order1)
            continue;
        estdata::LineRows::Row& row = *next;
        if (rows.wrote(row.line.m_ListID) && !rows.read(row.line.m_ListID, row))
            continue;
        const CEstItemData& line = row.line;
        const int attributes = GetLineFlagAttributes(line.m_LineFlag1, line.m_LineFlag2, line.m_LineFlag3);
        const bool notCounted = attributes != -1 && (attributes & kMarkNotCounted);
        if (notCounted && line.m_LineFlag1 != kMarkUnitPriceLine)
            continue;
        Currency amount1 = -orZero(line.m_Kingaku1);
        Currency amount2 = -orZero(line.m_Kingaku2);
        const long link = line.m_SyokeiListID;
        updateRangeEnds(set, rows, link, amount1, amount2);
        if (!(notCounted && link == -1)) {
            change->m_change1 += amount1;
            change->m_change2 += amount2;
        }
    }
    reloadIfWritten(set, rows);
}

int CEstLineEngine::DeleteRows(CEstItemSet* set, long upperId, long first, long last)
{
    if (!set->database() || first < 0 || last < first || last >= lineCount(set, upperId))
        return 0;
    const long n = last - first + 1;
    if (framework::ProgressSink* progress = m_services.progress.progress())
        progress->addRange(static_cast<int>(n));

    // Taking the marks off first: afterwards only unit-price lines are left uncounted, and their
    // amounts reach the node through their range end.
    AmountDelta change;
    ClearRowMarks(set, upperId, first, last, &change, RangeLines::Keep);
    set->m_strFilter.clear();
    set->RequeryPart("UpperID", upperId); // only the node's lines changed
    takeAmountsOut(set, upperId, first, last, &change);

    deleteLowerLevels(set,
                      "SELECT ListID FROM " + platform::db::quotedName(set->m_strTableName) +
                          " WHERE UpperID = ?1 AND Order1 >= ?2 AND Order1 <= ?3",
                      {upperId, first, last}, 0);
    ShiftOrder(set, upperId, last + 1, static_cast<int>(-n));
    stepOffNodeLine(set, upperId);
    PropagateToParent(set, upperId, change.m_change1, change.m_change2);
    return 1;
}

int CEstLineEngine::DeleteSubtree(CEstItemSet* set, long nodeListId)
{
    if (!set->database())
        return 0;
    deleteLowerLevels(
        set, "SELECT ListID FROM " + platform::db::quotedName(set->m_strTableName) + " WHERE UpperID = ?1",
        {nodeListId}, nodeListId);
    return 1;
}

int CEstLineEngine::DeleteTreeNode(long kosyuId)
{
    if (FilePath().empty())
        return 0;
    auto db = estdata::BoundRecordset::openDatabase(FilePath());
    const Value id[] = {Value(static_cast<std::int64_t>(kosyuId))};
    deleteNodeRows(*db, "SELECT ?1", id);
    return 1;
}

// Each emptied line is stored by key as StoreRow(RangeEnd) would store it; the node and its ancestors
// take the sum of their changes once.
int CEstLineEngine::EraseRows(CEstItemSet* set, long upperId, long first, long last, int ask)
{
    if (!set->database() || first < 0 || last < first)
        return 0;
    if (framework::ProgressSink* progress = m_services.progress.progress())
        progress->addRange(static_cast<int>(last - first + 1));
    AmountDelta change;
    ClearRowMarks(set, upperId, first, last, &change, RangeLines::Keep);
    set->m_strFilter.clear();
    set->RequeryPart("UpperID", upperId); // only the node's lines changed

    estdata::LineRows rows(*set->database(), set->m_strTableName);
    std::vector<estdata::LineRows::Row> lines = rows.readPositions(upperId, first, last);
    auto next = lines.begin();
    int answer = 0; // the first line with lower levels fixes it for the whole call
    for (long order1 = first; order1 <= last; ++order1) {
        stepProgress();
        while (next != lines.end() && next->line.m_Order1 < order1)
            ++next;
        if (next == lines.end() || next->line.m_Order1 != order1)
            continue;
        estdata::LineRows::Row& row = *next;
        if (hasLowerLevels(row.line.m_LineFlag3)) {
            if (answer == 0)
                answer = ask == 1 ? m_services.lineQuestions.askEraseLowerLevels() : framework::IDOK;
            if (answer == framework::IDCANCEL)
                throw CCalcException(CCalcException::Cancelled);
            if (answer != framework::IDOK)
                continue; // "消去しない": the work-type line stays as it is
            const long node = row.line.m_ListID;
            DeleteSubtree(set, node);
            const Value id[] = {Value(static_cast<std::int64_t>(node))};
            deleteNodeRows(*set->database(), "SELECT ?1", id);
            if (!rows.read(node, row))
                continue;
        } else if (rows.wrote(row.line.m_ListID) && !rows.read(row.line.m_ListID, row)) {
            continue; // a range end an earlier line of the call changed is read again
        }
        CEstItemData line = row.line;
        const long link = line.m_SyokeiListID;
        // A unit-price line stays one: it is linked to its range's end, which sums it.
        const bool unitPriceLine = line.m_LineFlag1 == kMarkUnitPriceLine;
        line.InitNewLine(upperId, order1);
        line.m_SyokeiListID = link;
        if (unitPriceLine)
            line.m_LineFlag1 = kMarkUnitPriceLine;
        Currency change1, change2;
        storeKeyedToRangeEnd(set, rows, row, std::move(line), change1, change2);
        change.m_change1 += change1;
        change.m_change2 += change2;
    }
    reloadIfWritten(set, rows);
    stepOffNodeLine(set, upperId);
    PropagateToParent(set, upperId, change.m_change1, change.m_change2);
    return 1;
}

namespace {

// Whether the line listId of the set's table is a unit-price range end.
bool isUnitPriceEnd(CEstItemSet* set, long listId)
{
    if (listId == -1)
        return false;
    auto value = set->database()->queryValue(
        "SELECT LineFlag1 FROM " + platform::db::quotedName(set->m_strTableName) + " WHERE ListID = ?1",
        {listId});
    return value && value->toInt64() == kMarkUnitPriceEnd;
}

} // namespace

CEstLineEngine::NewLineTarget CEstLineEngine::insertTarget(CEstItemSet* set, long upperId, long position)
{
    NewLineTarget target;
    if (position > 0 && findLine(set, upperId, position - 1)) {
        target.link = set->m_SyokeiListID;
        // After a unit-price start or line of a closed range the new lines belong to that range.
        if ((set->m_LineFlag1 == kMarkUnitPriceLine || set->m_LineFlag1 == kMarkUnitPriceStart) &&
            isUnitPriceEnd(set, target.link))
            target.mark = kMarkUnitPriceLine;
    }
    return target;
}

int CEstLineEngine::InsertRows(CEstItemSet* set, long upperId, long position, long count)
{
    if (!set->database() || position < 0 || count <= 0)
        return 0;
    ShiftOrder(set, upperId, position, static_cast<int>(count));
    const NewLineTarget target = insertTarget(set, upperId, position);
    if (framework::ProgressSink* progress = m_services.progress.progress())
        progress->addRange(static_cast<int>(count));
    CEstItemData empty;
    empty.InitNewLine(upperId, 0);
    for (long order1 = position; order1 < position + count; ++order1) {
        stepProgress();
        set->AddNew();
        empty.StoreToSet(set);
        set->m_UpperID = upperId;
        set->m_SyokeiListID = target.link;
        set->m_LineFlag1 = target.mark;
        set->m_Order1 = order1;
        UpdateRecordset(set, 0);
    }
    return 1;
}

// The tree rows of the work types of node upperId take their lines' places, so the tree, the print's
// pages (both read TreeData by Order1) and the list show the work types in one order. Only the
// file's own table has tree rows (not an undo step's copy).
void CEstLineEngine::KeepTreeOrder(CEstItemSet* set, long upperId)
{
    if (set->m_strTableName != "EstItem")
        return;
    set->database()->execute(
        "UPDATE TreeData SET Order1 = (SELECT e.Order1 FROM EstItem e WHERE e.ListID = TreeData.KosyuID)"
        " WHERE KosyuID IN (SELECT ListID FROM EstItem WHERE UpperID = ?1)"
        " AND Order1 IS NOT (SELECT e.Order1 FROM EstItem e WHERE e.ListID = TreeData.KosyuID)",
        {upperId});
}

int CEstLineEngine::ShiftOrder(CEstItemSet* set, long upperId, long from, int delta)
{
    if (!set->database())
        return 0;
    set->database()->execute("UPDATE " + platform::db::quotedName(set->m_strTableName) +
                                 " SET Order1 = Order1 + ?1 WHERE UpperID = ?2 AND Order1 >= ?3",
                             {delta, upperId, from});
    KeepTreeOrder(set, upperId);
    return 1;
}

int CEstLineEngine::ShiftOrderRange(CEstItemSet* set, long upperId, long first, long last, int delta)
{
    if (!set->database())
        return 0;
    set->database()->execute(
        "UPDATE " + platform::db::quotedName(set->m_strTableName) +
            " SET Order1 = Order1 + ?1 WHERE UpperID = ?2 AND Order1 >= ?3 AND Order1 <= ?4",
        {delta, upperId, first, last});
    KeepTreeOrder(set, upperId);
    return 1;
}

int CEstLineEngine::EnsureRows(CEstItemSet* set, long upperId, long position)
{
    if (!set->database())
        return 0;
    const long count = lineCount(set, upperId);
    if (position < count)
        return 0;
    CEstItemData empty;
    for (long order1 = count; order1 <= position; ++order1) {
        empty.InitNewLine(upperId, order1);
        set->AddNew();
        empty.StoreToSet(set);
        set->m_UpperID = upperId;
        set->m_Order1 = order1;
        UpdateRecordset(set, 0);
        stepProgress(false);
    }
    return 1;
}

int CEstLineEngine::EraseForPaste(CEstItemSet* set, long upperId, long first, long last)
{
    if (!set->database())
        return 0;
    auto lower = set->database()->queryValue(
        "SELECT COUNT(*) FROM " + platform::db::quotedName(set->m_strTableName) +
            " WHERE UpperID = ?1 AND Order1 >= ?2 AND Order1 <= ?3 AND LineFlag3 IN (?4, ?5, ?6, ?7)",
        {upperId, first, last, kMarkHasDetails, kMarkHasDetails | kMarkAmountInput1,
         kMarkHasDetails | kMarkAmountInput2, kMarkHasDetails | kMarkBothAmountInput});
    if (lower && lower->toInt64() > 0 &&
        m_services.prompter.MessageBox(kEraseQuestion, kEraseCaption,
                                       framework::MB_ICONQUESTION | framework::MB_YESNO) != framework::IDYES)
        return 0;
    EnsureRows(set, upperId, last);
    EraseRows(set, upperId, first, last, 0);
    return 1;
}
