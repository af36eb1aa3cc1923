// CEstDoc: opening the node's lines, fetching and storing the edit buffer, appending empty lines,
// change notices and turning a line into a work-type line.
#include "data/EstDoc.h"

#include "data/EstSettingsFile.h"
#include "data/LineMarkTable.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/DbException.h"

using platform::Currency;
using platform::db::DbException;

namespace {

// Keeps the lines of one node open for editing, through two record sets on the same file: one
// filtered to the node, which the edit buffer is read from and written to, and one over the whole
// file for work that goes through the engine. OpenItemSet creates both and must run before lines
// are fetched, stored or appended. FetchLine records in m_nLineState whether the line exists or is
// new, and StoreLine uses that to decide on a requery. Positions are compared with the node set's
// cached count, so the count is taken again after rows are added. The view may be absent, and
// calls to it are skipped then.
constexpr const char* kNewLinesText = "新規行を作成中です。";

// Returns nullptr when no progress window is shown, so callers test the pointer before each step.
framework::ProgressSink* startProgress(estdata::ProgressSource& source, int count)
{
    framework::ProgressSink* progress = source.progress();
    if (progress) {
        progress->setText(kNewLinesText);
        progress->setRange(0, count);
    }
    return progress;
}

} // namespace

CEstDoc::CEstDoc(const estdata::EngineServices& services, estdata::DetailOpenContext context)
    : m_records(services.records), m_progress(services.progress), m_strPath(std::move(context.filePath)),
      m_strNodeText(std::move(context.nodeText)), m_nListID(context.listId),
      m_bMasterLedger(context.masterLedger), m_bMasterOwnWindow(context.masterOwnWindow), m_engine(services)
{
}

CEstDoc::~CEstDoc() = default;

bool CEstDoc::OnNewDocument()
{
    // Database errors are not turned into false; they leave as exceptions.
    OpenItemSet();
    return true;
}

void CEstDoc::OpenItemSet()
{
    if (!m_pItemSet)
        m_pItemSet = std::make_unique<CEstItemSet>(m_records);
    // Path and filter are set before the set is read, so a repeated call reuses the same object
    // and its Requery picks up the current m_nListID.
    m_pItemSet->SetDefaultDBName(m_strPath);
    m_pItemSet->SetUpperIDFilter(m_nListID);
    if (m_pItemSet->IsOpen())
        m_pItemSet->Requery();
    else
        m_pItemSet->Open();
    // FetchLine and StoreLine tell an existing line from a new one by the cached count, so it is
    // refreshed after reading.
    m_pItemSet->CountRecords();

    // Opened once and left alone by later calls; RequeryAll is what reads it again. The sort keeps
    // a node's lines together and in their order.
    if (!m_pFileItemSet) {
        m_pFileItemSet = std::make_unique<CEstItemSet>(m_records);
        m_pFileItemSet->SetDefaultDBName(m_strPath);
        m_pFileItemSet->m_strSort = "[UpperID],[Order1],[Order2]";
        m_pFileItemSet->Open();
    }
    m_nFileType = estdata::EstFileKind(m_strPath);
    SelectNodeInTree();
}

void CEstDoc::SelectNodeInTree()
{
    if (m_pView)
        m_pView->selectTreeNode(m_nListID);
}

void CEstDoc::RequeryAll()
{
    requery(true);
}

void CEstDoc::RequeryNodeLines()
{
    requery(false);
}

// Sets that are not open are passed over. The node set is counted again because its number of rows
// may have changed.
void CEstDoc::requery(bool fileSet)
{
    if (m_pItemSet && m_pItemSet->IsOpen()) {
        m_pItemSet->Requery();
        m_pItemSet->CountRecords();
    }
    if (fileSet && m_pFileItemSet && m_pFileItemSet->IsOpen())
        m_pFileItemSet->Requery();
    if (m_pView)
        m_pView->requeryTreeLineSet();
}

int CEstDoc::CountItems()
{
    return m_pItemSet ? m_pItemSet->CountRecords() : 0;
}

int CEstDoc::FetchLine(CEstItemData* buffer, long order1, bool force)
{
    CEstItemSet* set = m_pItemSet.get();
    // Nothing is loaded when both the set and the buffer already stand on the line, which keeps
    // unsaved input in the buffer. With force the buffer is filled anew and such input is lost.
    if (!force && !set->IsBOF() && !set->IsEOF() && set->m_Order1 == order1 && buffer->m_Order1 == order1)
        return 1;
    // With a cached count of 5, position 4 is read from the set (state 2) and position 5 becomes a
    // new line (state 1). A new line exists in the buffer alone until StoreLine writes it.
    if (order1 < set->GetCachedCount()) {
        set->FindOrder1(order1);
        buffer->SetDirty(0);
        buffer->LoadFromSet(set);
        m_nLineState = 2;
    } else {
        buffer->InitNewLine(m_nListID, order1);
        m_nLineState = 1;
    }
    return 1;
}

int CEstDoc::StoreLine(CEstItemData* buffer, long order1)
{
    if (!buffer->IsDirty())
        return 1;
    buffer->SetDirty(0);
    if (m_pView)
        m_pView->setTreeFrameState(0);

    CEstItemSet* set = m_pItemSet.get();
    // Taken before the line is added, since the filling of the gap below starts from the old
    // count.
    const long count = set->GetCachedCount();
    if (order1 < count && set->FindOrder1(order1))
        set->Edit();
    else
        set->AddNew();
    if (set->IsReadOnly())
        m_records.messageBox("ﾚｺｰﾄﾞのｱｯﾌﾟﾃﾞｰﾄは出来ません", "", framework::MB_OKCANCEL);
    buffer->StoreToSet(set);
    // Read now because the state is reset to 0 a few lines below.
    const bool wasNew = m_nLineState == 1;
    UpdateRecordset(set, 0);
    // After an added row the set does not stand on it by itself; moving to the last modified row
    // makes m_ListID the id of the line just stored.
    set->SetBookmark(set->LastModified());
    const long storedId = set->m_ListID;
    m_nLineState = 0;

    // The line was stored beyond the end, so the positions between are filled with empty lines.
    // With count 3 and order1 6 the loop adds 3, 4 and 5; with order1 equal to count there is no
    // gap.
    if (count < order1) {
        framework::ProgressSink* progress = startProgress(m_progress, static_cast<int>(order1 - count));
        for (long position = count; position < order1; ++position) {
            set->AddNew();
            CEstItemData empty;
            empty.InitNewLine(m_nListID, position);
            empty.StoreToSet(set);
            set->Update();
            if (progress)
                progress->step();
        }
    }
    if (wasNew) {
        const int newCount = set->CountRecords();
        if (m_pView)
            m_pView->updateScrollBars(newCount);
        // The line is already stored at this point, so a failed requery is shown to the user and
        // the method still ends normally.
        try {
            RequeryAll();
        } catch (const DbException& e) {
            m_records.messageBox(e.description() + " code = " + std::to_string(e.number()), "",
                                 framework::MB_OK);
        }
    }
    // Filling the gap and the requery move the current row, so the stored line is found again by
    // its id.
    set->FindFirst("ListID = " + std::to_string(storedId));
    m_records.markModified(m_strPath);
    return 1;
}

int CEstDoc::AppendEmptyLines(long order1)
{
    CEstItemSet* set = m_pItemSet.get();
    const long count = set->GetCachedCount();
    // The line exists already: 0 tells the caller that nothing was added.
    if (order1 < count)
        return 0;
    // A copy of the line being edited, put back after the requery and the repaint so that the
    // view's input survives them.
    std::optional<CEstItemData> kept;
    if (m_pView)
        kept = m_pView->lineBuffer();
    // The last position is included, hence the + 1: count 3 and order1 5 give the three rows 3, 4
    // and 5.
    framework::ProgressSink* progress = startProgress(m_progress, static_cast<int>(order1 - count + 1));
    for (long position = count; position <= order1; ++position) {
        set->AddNew();
        CEstItemData empty;
        empty.InitNewLine(m_nListID, 0);
        empty.StoreToSet(set);
        // Set after StoreToSet so that these values are the ones written; the buffer was made with
        // position 0.
        set->m_UpperID = m_nListID;
        set->m_Order1 = position;
        UpdateRecordset(set, 0);
        if (progress)
            progress->step();
    }
    RequeryAll();
    if (m_pView) {
        m_pView->invalidateLines(count, order1);
        m_pView->lineBuffer() = *kept;
    }
    return 1;
}

void CEstDoc::InitEmptyLine(CEstItemData* out) const
{
    out->m_Code = "    ";
    out->m_Name1 = " ";
    out->m_Name2 = " ";
    out->m_Type1.clear();
    out->m_Type2.clear();
    out->m_Tani1.clear();
    out->m_Tani2.clear();
    out->m_Bikou1.clear();
    out->m_Bikou2.clear();
    out->m_Kigou.clear();
    // Null rather than 0; the calculation helpers treat both as 0. m_Order1 is not set in this
    // method and stays as the caller left it.
    out->m_Suryo1 = out->m_Suryo2 = Currency::null();
    out->m_Tanka1 = out->m_Tanka2 = Currency::null();
    out->m_Kingaku1 = out->m_Kingaku2 = Currency::null();
    out->m_NextID = out->m_PreviousID = 0;
    out->m_UpperID = m_nListID;
    out->m_LowerCode = "0000";
    out->m_LineFlag1 = out->m_LineFlag2 = out->m_LineFlag3 = 0;
    out->m_Order2 = 0;
    out->m_Select = 0;
    out->m_Flags = 0;
    out->m_SyokeiListID = -1;
}

std::optional<platform::db::Bookmark> CEstDoc::GetBookmark() const
{
    // An unopened or empty set has no row to remember; SetBookmark accepts the empty result and
    // does nothing.
    if (!m_pItemSet || m_pItemSet->GetCachedCount() <= 0)
        return std::nullopt;
    return m_pItemSet->GetCurrentBookmark();
}

void CEstDoc::SetBookmark(const std::optional<platform::db::Bookmark>& bookmark)
{
    if (bookmark && m_pItemSet)
        m_pItemSet->SetBookmark(*bookmark);
}

int CEstDoc::OnLineUpdated(const EstUpdateData* notice)
{
    // Without a view the level counts as 0. A level outside the notice's arrays ends the method
    // before it is used as an index.
    const int level = m_pView ? m_pView->nodeLevel() : 0;
    if (level < 0 || level >= EstUpdateData::LevelCount)
        return 1;
    const auto slot = static_cast<std::size_t>(level);
    if (m_pView)
        m_pView->showAmountTotals(notice->m_estimateTotals[0], notice->m_costTotals[0],
                                  notice->m_estimateTotals[slot], notice->m_costTotals[slot]);
    // The line to repaint is the one for the node a level below, read from slot + 1; the deepest
    // level has no such entry. For level 1 the totals come from slots 0 and 1 and the line's id
    // from slot 2.
    if (level >= EstUpdateData::LevelCount - 1 || !m_pItemSet)
        return 1;
    try {
        const auto bookmark = GetBookmark();
        const long changed = notice->m_nodeIds[slot + 1];
        if (m_pItemSet->FindFirst("[ListID] = " + std::to_string(changed))) {
            // Read before the bookmark is restored, because that moves the set away from the line
            // found.
            const long order1 = m_pItemSet->m_Order1;
            SetBookmark(bookmark);
            long first = 0;
            long last = -1;
            if (m_pView) {
                m_pView->visibleLines(&first, &last);
                if (order1 >= first && order1 <= last)
                    m_pView->invalidateLines(order1, -1);
            }
        }
    } catch (const DbException& e) {
        // Having no current record is passed over in silence; other database errors are shown.
        if (e.number() != platform::db::DbError::NoCurrentRecord)
            m_records.messageBox(e.description(), "", framework::MB_OKCANCEL);
    }
    return 1;
}

void CEstDoc::MakeLowerLevelLine(long order1)
{
    CEstItemData line;
    // Forced, and into a buffer of its own, so the line is built from the stored row and the
    // view's edit buffer is left alone.
    FetchLine(&line, order1, true);
    if (line.m_Name1.empty())
        line.m_Name1 = " ";
    if (line.m_Name2.empty())
        line.m_Name2 = " ";
    // The line becomes one lump: quantity 1 with zero unit prices, flagged as having details.
    line.m_Suryo1 = Currency::fromWhole(1);
    line.m_Suryo2 = Currency();
    line.m_Tani1 = "  式";
    line.m_Tani2.clear();
    line.m_Tanka1 = line.m_Tanka2 = Currency();
    line.m_LineFlag3 = kMarkHasDetails;
    line.m_LowerCode = "Yes";
    line.SetDirty(1);

    CEstItemSet* set = m_pFileItemSet.get();
    // Finds the row in the whole-file set by node and position. A position past the last line has
    // no row yet, and the method then ends without storing anything.
    if (!set->FindFirst("[UpperID]=" + std::to_string(m_nListID) + " AND [Order1]=" + std::to_string(order1)))
        return;
    AmountDelta delta;
    // ToTop lets the engine carry the change through the upper levels itself, so delta is not used
    // afterwards.
    m_engine.StoreRow(set, &line, &delta, CEstLineEngine::Propagate::ToTop);
}

bool CEstDoc::CanCloseFrame()
{
    if (m_pView && m_pView->hideOnClose()) {
        m_pView->hideFrame();
        // False keeps the frame open; it has just been hidden instead.
        return false;
    }
    return true;
}
