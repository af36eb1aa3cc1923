// Levels, titles and new lower levels of detail lists.
#include "detail/model/WorkTypeLevels.h"

#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "data/TreeDataSet.h"
#include "platform/db/DbException.h"
#include "platform/text/Format.h"
#include "settings/SysSetData.h"

#include <algorithm>

using platform::Currency;

namespace detail {

namespace {

// The set's current position, or nothing when it stands on no record or the bookmark cannot be
// read. The caller then has no position to go back to.
std::optional<platform::db::Bookmark> bookmarkOf(CEstItemSet& set)
{
    if (set.IsBOF() || set.IsEOF())
        return std::nullopt;
    try {
        return set.GetBookmark();
    } catch (const platform::db::DbException&) {
        return std::nullopt;
    }
}

} // namespace

// Climbs from listId through UpperID, filling one slot per step: for level 2 the slots are filled
// in the order 2, 1, 0.
EstUpdateData WorkTypeLevels::LevelInfo(CEstItemSet& set, CEstLineEngine& engine, long listId, int level)
{
    EstUpdateData record;
    record.m_filePath = set.GetDefaultDBName();
    // The level is used as an array index below, so it is held within the slots whatever the
    // caller passes.
    record.m_currentLevel = std::clamp(level, 0, EstUpdateData::LevelCount - 1);
    if (engine.GetView())
        record.m_frameId = engine.GetView()->frameId();
    // The searches below move the caller's set, so its position is taken first.
    const auto bookmark = bookmarkOf(set);
    long id = listId;
    for (int i = record.m_currentLevel; i >= 0; --i) {
        // Without this line there is no UpperID to follow, so the climb ends and the slots above
        // it in the hierarchy stay as constructed.
        if (!set.FindFirst("[ListID] = " + std::to_string(id)))
            break;
        const auto slot = static_cast<std::size_t>(i);
        record.m_nodeIds[slot] = id;
        if (i == 0) {
            record.m_estimateTotals[slot] = set.m_Kingaku1;
            record.m_costTotals[slot] = set.m_Kingaku2;
        } else if (set.m_LineFlag1 == kMarkDiscount && (set.m_LineFlag3 & kMarkHasDetails)) {
            // Both marks are needed for the sign change: a discount line without lower lines keeps
            // its price as stored. Going through the engine instead of negating directly applies
            // the unit price rounding.
            engine.MultiplyValues(set.m_Tanka1, Currency::fromWhole(-1), &record.m_estimateTotals[slot],
                                  CEstLineEngine::ColumnUnitPrice);
            engine.MultiplyValues(set.m_Tanka2, Currency::fromWhole(-1), &record.m_costTotals[slot],
                                  CEstLineEngine::ColumnUnitPrice);
        } else {
            record.m_estimateTotals[slot] = set.m_Tanka1;
            record.m_costTotals[slot] = set.m_Tanka2;
        }
        // Has to be read before the next search moves the set off this line.
        id = set.m_UpperID;
    }
    // A failed return to the old position is ignored; the record is already complete.
    if (bookmark) {
        try {
            set.SetBookmark(*bookmark);
        } catch (const platform::db::DbException&) {
        }
    }
    return record;
}

std::string WorkTypeLevels::Title(bool readOnly, int level, const std::string& estimateName,
                                  const std::string& name1, const std::string& name2)
{
    // The blank between the names stays even when name2 is empty. Levels below 0 count as the top.
    const std::string name =
        level <= 0 ? estimateName : platform::Format("%s %s", name1.c_str(), name2.c_str());
    return std::string(readOnly ? "*" : " ") + name;
}

// The first reason that applies wins: a range end in a read-only file reports ReadOnly.
WorkTypeLevels::Refusal WorkTypeLevels::CheckLowerLevel(bool readOnly, int level, long lineFlag1)
{
    if (readOnly)
        return Refusal::ReadOnly;
    // A level-7 list may still get a lower level, which is then level 8; a level-8 list may not.
    if (level >= kDeepestLevel)
        return Refusal::TooDeep;
    if (lineFlag1 == kMarkSubtotalEnd || lineFlag1 == kMarkUnitPriceEnd)
        return Refusal::RangeEnd;
    return Refusal::None;
}

// The set must already stand on the stored work-type line, because the new row is copied from its
// current record.
void WorkTypeLevels::AddTreeDataRow(CEstItemSet& set, int level, const settings::EstSetData& est,
                                    int frozenDefault)
{
    CTreeDataSet rows(set.host());
    rows.SetDefaultDBName(set.GetDefaultDBName());
    rows.m_strFilter = "[KosyuID] = " + std::to_string(set.m_ListID);
    rows.Open();
    rows.AddNew();
    rows.m_KosyuID = set.m_ListID;
    rows.m_Code = set.m_Code;
    rows.m_Name1 = set.m_Name1;
    rows.m_Name2 = set.m_Name2;
    rows.m_Kingaku1 = set.m_Kingaku1;
    rows.m_Kingaku2 = set.m_Kingaku2;
    rows.m_UpperID = set.m_UpperID;
    rows.m_Order1 = set.m_Order1;
    rows.m_Order2 = set.m_Order2;
    rows.m_LineFlag1 = set.m_LineFlag1;
    rows.m_Flags = 0;
    rows.m_TopDispNo = 0;
    rows.m_CurPos_x = 2;
    rows.m_CurPos_y = 0;
    rows.m_CurPos_pos = 0;
    // The field holds one byte: 300 becomes 255 here, where a bare cast would wrap it to 44.
    rows.m_EstHSBarPos = static_cast<std::uint8_t>(std::clamp(frozenDefault, 0, 255));
    rows.m_PrintFlag = 0x547;
    // The captions of the new work type's level (the list's level + 1, counted from 1).
    const auto pick = [&](const auto& rowsOfLevels) -> const auto&
    {
        // Negative levels are raised to 0 before the cast, which would otherwise turn them into
        // huge indexes and pick the last row. Level 0 takes row 0, and levels past the table take
        // its last row.
        return rowsOfLevels[std::min<std::size_t>(static_cast<std::size_t>(std::max(level, 0)),
                                                  rowsOfLevels.size() - 1)];
    };
    const settings::PrintTextRow& uchiwake = pick(est.UchiwakeStr);
    const settings::PrintTextRow& total =
        est.TotalStr[std::min<std::size_t>(static_cast<std::size_t>(std::max(level, 0)), 8)];
    const settings::LineNoRow& lineNo = pick(est.LineNoStr);
    rows.m_UchiwakeStr = uchiwake.Text;
    rows.m_UchiwakeStrFlag = uchiwake.Flag;
    rows.m_TotalStr = total.Text;
    rows.m_TotalStrFlag = total.Flag;
    rows.m_LineNoStr = lineNo.Text;
    // Flag goes into the low byte and seven bits of Data into the high byte, which keeps the short
    // from going negative. Flag 1 with Data 2 gives 0x0201.
    rows.m_LineNoFlag = static_cast<short>((lineNo.Flag & 0xFF) | ((lineNo.Data & 0x7F) << 8));
    UpdateRecordset(&rows, 0);
}

estdata::EditRunner::Result WorkTypeLevels::CreateLowerLevel(CEstDoc& doc, long order1, int level,
                                                             const settings::EstSetData& est,
                                                             int frozenDefault)
{
    CEstItemSet& set = *doc.GetFileItemSet();
    CEstLineEngine& engine = doc.GetEngine();
    estdata::EditRunner runner(engine, set);
    estdata::EditRunner::Edit edit;
    edit.undo = estdata::EditRunner::UndoStep{std::to_string(doc.GetListID()), kUndoNewWorkType};
    edit.quiet = true; // the notice goes out once the edit is committed
    // The line is looked up by its list and place, as order1 is all the caller gives and the line
    // may not exist yet.
    const std::string where =
        "[UpperID]=" + std::to_string(doc.GetListID()) + " AND [Order1]=" + std::to_string(order1);
    const estdata::EditRunner::Result result = runner.run(edit, [&](AmountDelta*) {
        // Makes sure that line order1 exists, since it may lie past the end of the list.
        doc.AppendEmptyLines(order1);
        doc.MakeLowerLevelLine(order1);
        // The set has to be put on the changed line before AddTreeDataRow copies from it. Throwing
        // when it is not found undoes the steps above as well.
        if (!set.FindFirst(where))
            throw platform::db::DbException(platform::db::DbError::NoCurrentRecord,
                                            "カレントレコードがありません。");
        AddTreeDataRow(set, level, est, frozenDefault);
    });
    if (result) {
        // Starts from what the engine gathered during the edit and adds the two flags, so flags
        // already set there are kept. After a rollback nothing is posted.
        auto notice = std::make_unique<EstUpdateData>(engine.PendingNotice());
        notice->m_flags |= EstUpdateData::TotalsChanged | EstUpdateData::NodeChanged;
        engine.Services().notices.postUpdateData(std::move(notice));
    }
    try {
        // Done after a failure too, so that the list shows what the file really holds; an error
        // here does not change the result.
        doc.RequeryAll();
    } catch (const platform::db::DbException&) {
    }
    return result;
}

namespace {

// The place of line listId in the document's list; -1 when it is not there.
long PlaceOf(CEstDoc& doc, long listId)
{
    CEstItemSet& set = *doc.GetFileItemSet();
    // Asking for the parent too makes a line of another list count as not found. The search moves
    // the document's shared file set, so callers cannot rely on its earlier position.
    if (!set.FindFirst("[UpperID]=" + std::to_string(doc.GetListID()) +
                       " AND [ListID]=" + std::to_string(listId)))
        return -1;
    CEstItemData line;
    line.LoadFromSet(&set);
    return line.m_Order1;
}

} // namespace

// The order inside the edit matters: insert, requery, name, convert, then add the TreeData row,
// each step reading what the one before it stored. Unlike CreateLowerLevel, this posts no notice
// itself after the commit.
estdata::EditRunner::Result WorkTypeLevels::CreateWorkTypeLine(CEstDoc& doc, long refListId, bool before,
                                                               bool atTop, const std::string& name1,
                                                               const std::string& name2, int level,
                                                               const settings::EstSetData& est,
                                                               int frozenDefault, long* order1)
{
    CEstItemSet& set = *doc.GetFileItemSet();
    CEstLineEngine& engine = doc.GetEngine();
    estdata::EditRunner runner(engine, set);
    estdata::EditRunner::Edit edit;
    edit.undo = estdata::EditRunner::UndoStep{std::to_string(doc.GetListID()), kUndoNewWorkType};
    edit.quiet = true;
    long position = 0;
    const estdata::EditRunner::Result result = runner.run(edit, [&](AmountDelta*) {
        const long place = atTop ? -1 : PlaceOf(doc, refListId);
        // With the reference line at place 4, before gives 4 and after gives 5. A negative place
        // gives 0 whatever before says.
        position = place < 0 ? 0 : before ? place : place + 1;
        engine.InsertRows(&set, doc.GetListID(), position, 1);
        doc.RequeryAll(); // the list's own set reads the new line at its place
        CEstItemData line;
        doc.FetchLine(&line, position, true);
        // An empty name is stored as a single blank, never as an empty text.
        line.m_Name1 = name1.empty() ? " " : name1;
        line.m_Name2 = name2.empty() ? " " : name2;
        line.SetDirty(1);
        // The names must be stored before AddTreeDataRow runs, because it takes them from the file
        // set and not from this buffer.
        doc.StoreLine(&line, position);
        doc.MakeLowerLevelLine(position);
        // Finds the line again by its new place, since its ListID is not known here.
        if (!set.FindFirst("[UpperID]=" + std::to_string(doc.GetListID()) +
                           " AND [Order1]=" + std::to_string(position)))
            throw platform::db::DbException(platform::db::DbError::NoCurrentRecord,
                                            "カレントレコードがありません。");
        AddTreeDataRow(set, level, est, frozenDefault);
    });
    // Written after a failed edit too, so the place means something only when the result is a
    // success.
    if (order1)
        *order1 = position;
    try {
        doc.RequeryAll();
    } catch (const platform::db::DbException&) {
    }
    return result;
}

estdata::EditRunner::Result WorkTypeLevels::DeleteWorkTypeLine(CEstDoc& doc, long listId)
{
    long place = -1;
    try {
        // A database error during the search leaves place at -1 and is treated like a missing
        // line.
        place = PlaceOf(doc, listId);
    } catch (const platform::db::DbException&) {
    }
    // Returns before an edit is begun, so no undo step is made for a line that is not there.
    if (place < 0) {
        estdata::EditRunner::Result missing;
        missing.outcome = estdata::EditRunner::Result::Outcome::DatabaseError;
        return missing;
    }
    CEstItemSet& set = *doc.GetFileItemSet();
    CEstLineEngine& engine = doc.GetEngine();
    estdata::EditRunner runner(engine, set);
    estdata::EditRunner::Edit edit;
    edit.undo = estdata::EditRunner::UndoStep{std::to_string(doc.GetListID()), 0};
    edit.quiet = true;
    // Both ends of the range are the same place, so no neighbouring line of the list is taken
    // along.
    const estdata::EditRunner::Result result =
        runner.run(edit, [&](AmountDelta*) { engine.DeleteRows(&set, doc.GetListID(), place, place); });
    try {
        doc.RequeryAll();
    } catch (const platform::db::DbException&) {
    }
    return result;
}

} // namespace detail
