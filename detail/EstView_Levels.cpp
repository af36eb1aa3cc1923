// CEstView: the work type's place in the hierarchy: its level and totals, the title, moving up and
// down the levels and making a line's lower level.
#include "data/EstDoc.h"
#include "data/EstItemSet.h"
#include "data/LineMarkTable.h"
#include "detail/DetailDocument.h"
#include "detail/EditCtrl.h"
#include "detail/EstFrame.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/DetailCommandRules.h"
#include "detail/model/WorkTypeLevels.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/DocTemplateRegistry.h"
#include "framework/core/Prompter.h"
#include "platform/text/Format.h"
#include "services/DetailOpenQueue.h"
#include "services/EstimateWindow.h"
#include "services/PaneHost.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SysSetData.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QTimer>

using namespace detail;

// Keeps track of which work type the view shows and how deep it lies in the hierarchy, shows its
// totals and title, and moves the user up and down the levels. The level and record read here are
// what the totals, the title and the depth checks work from, so they have to be refreshed before
// any of those are shown. Leaving a list follows one pattern: the cell being edited is committed,
// the view state is stored, and showWorkType either loads the other list into this view or opens a
// window for it. A line without a lower level gets one only through OpenLowerLevel, which asks
// first unless told otherwise.
void CEstView::GetLevelInfo()
{
    CEstDoc* doc = estDoc();
    if (!doc)
        return;
    m_level = doc->GetEngine().GetNodeLevel(doc->GetPath(), m_listId);
    m_levelRecord = WorkTypeLevels::LevelInfo(*doc->GetFileItemSet(), doc->GetEngine(), m_listId, m_level);
}

void CEstView::applyLevelTotals()
{
    CEstFrame* owner = frame();
    const settings::SysSetData* s = settings();
    if (!owner || !s)
        return;
    owner->SetTotalLabels(m_level > 0 ? 1 : 0, s->Est.AllPrint == 1 ? 1 : 0);
    // The level picks the slot in the totals, held within the array: a level of -1 reads slot 0,
    // one of LevelCount or more reads the last slot. At level 0 the root pair and the work type's
    // pair are therefore the same figures.
    const auto slot = static_cast<std::size_t>(std::clamp(m_level, 0, EstUpdateData::LevelCount - 1));
    showAmountTotals(m_levelRecord.m_estimateTotals[0], m_levelRecord.m_costTotals[0],
                     m_levelRecord.m_estimateTotals[slot], m_levelRecord.m_costTotals[slot]);
    updateCursorStatus();
}

void CEstView::showAmountTotals(const platform::Currency& rootEstimate, const platform::Currency& rootCost,
                                const platform::Currency& nodeEstimate, const platform::Currency& nodeCost)
{
    CEstFrame* owner = frame();
    const settings::SysSetData* s = settings();
    if (owner && s)
        owner->ShowAmountTotals(rootEstimate, rootCost, nodeEstimate, nodeCost, s->Est.Kingaku.MKeta,
                                s->Est.Kingaku.Marume);
}

// The level and record are read again before they are shown, so this is the call to use after
// amounts have changed; applyLevelTotals alone shows what was last read.
int CEstView::ShowListTotals()
{
    GetLevelInfo();
    applyLevelTotals();
    return 1;
}

void CEstView::UpdateTitle()
{
    DetailDocument* document = detailDocument();
    const settings::SysSetData* s = settings();
    if (!document || !s)
        return;
    std::string title;
    if (m_masterLedger) {
        // At the top level a code "A1" and a name "House" give "[A1]:House"; below it the two
        // names of the work type are shown instead.
        title = m_level <= 0 ? platform::Format("[%s]:%s", s->Est.Code.c_str(), s->Est.Name.c_str())
                             : platform::Format(" %s %s", m_name1.c_str(), m_name2.c_str());
        setWindowTitle(QString::fromStdString(title));
        m_services.panes.SetMasterPaneCaption(title);
        return;
    }
    title = WorkTypeLevels::Title(document->isReadOnly(), m_level, s->Est.Name, m_name1, m_name2);
    document->SetTitle(title);
}

// Calls for another list are ignored. When the row is not found the names already held stay, and
// the title is built from them.
void CEstView::RefreshWorkTypeName(long listId)
{
    CEstDoc* doc = estDoc();
    if (!doc || listId != m_listId)
        return;
    CEstItemSet* set = doc->GetFileItemSet();
    // The set is read again first, so that the search meets the names as they are now stored.
    set->Requery();
    if (set->FindFirst("[ListID] = " + std::to_string(m_listId))) {
        m_name1 = set->m_Name1;
        m_name2 = set->m_Name2;
    }
    UpdateTitle();
}

// Tries three ways in order: the estimate's tree window, unless this document is itself in the
// pane; a detail window already registered for the same file and list; and last a queued request
// for a new one.
void CEstView::openNodeWindow(long listId, framework::WindowOpen open)
{
    DetailDocument* document = detailDocument();
    if (!document)
        return;
    const std::string path = document->request().filePath;
    // The estimate's tree window opens it as it opens a node: an open window comes forward, a new one
    // opens within the window limit, the way the tree is shown (in the pane or in a window).
    if (services::EstimateWindow* tree = estimateWindow())
        if (!document->isPane()) {
            // A work type made a moment ago is not in the tree until the tree is built again.
            if (!tree->openWorkTypeWindow(listId, open) && tree->rebuildTree())
                tree->openWorkTypeWindow(listId, open);
            return;
        }
    if (const services::CWindowMap* entry =
            m_services.windowMap.FindWindowEntry(path, services::WindowKey::Detail(listId))) {
        if (framework::ChildFrame* other = entry->frame.data()) {
            if (QMdiArea* area = other->mdiArea())
                area->setActiveSubWindow(other);
            else
                other->show();
        }
        return;
    }
    // The new request is a copy of this document's own with only the node changed, so the file and
    // the other settings carry over. It is queued before the timer is set because OpenDocumentFile
    // gets an empty name, which says nothing of the node wanted.
    services::DetailOpenRequest request = document->request();
    request.nodeId = listId;
    m_services.detailRequests.push(request);
    // The window is made once this command has returned, never inside it.
    services::WindowServices* windowServices = &m_services;
    const std::string name = document->isPane() ? "EstPane" : "EstDetail";
    // The lambda holds the services pointer and a copy of the name, not this view, so it can still
    // run if the view is closed before the timer fires.
    QTimer::singleShot(0, [windowServices, name] {
        if (framework::DocTemplate* detailTemplate = windowServices->templates.find(name))
            detailTemplate->OpenDocumentFile("");
    });
}

void CEstView::showWorkType(long listId, framework::WindowOpen open)
{
    // The ledger shows the other level in this same view; a detail window opens its window.
    if (m_masterLedger)
        LoadLineList(listId);
    else
        openNodeWindow(listId, open);
}

// The parent comes from the list's own row in the file's set, through its UpperID. At level 0
// there is nothing above, and the editor is left untouched.
void CEstView::GoUpperLevel()
{
    CEstDoc* doc = estDoc();
    if (!doc || m_level <= 0)
        return;
    ShowEditor(false, true);
    StoreViewState();
    CEstItemSet* set = doc->GetFileItemSet();
    if (!set->FindFirst("[ListID]=" + std::to_string(m_listId)))
        return;
    showWorkType(set->m_UpperID);
}

void CEstView::GoLowerLevel()
{
    CEstDoc* doc = estDoc();
    if (!doc)
        return;
    ShowEditor(false, true);
    StoreViewState();
    // Read with reload, after the commit above, so the test sees the line as just stored.
    doc->FetchLine(&m_lineBuffer, m_cursor.line, true);
    // A line without a lower level stays where it is; nothing is created here.
    if (m_lineBuffer.m_LowerCode == "Yes")
        showWorkType(m_lineBuffer.m_ListID);
}

// Refuses the tree command only in a detail window that is neither the ledger nor in the pane. The
// three overrides below share this test, so running a command, updating its state and looking up
// its handler agree.
bool CEstView::takesTreeCommand(int id) const
{
    return id != cmd::ShowTreeWindow || m_masterLedger || isInPane();
}

bool CEstView::onCommand(int id)
{
    return takesTreeCommand(id) && framework::View::onCommand(id);
}

bool CEstView::onUpdateCommand(framework::CommandUi& ui)
{
    return takesTreeCommand(ui.id()) && framework::View::onUpdateCommand(ui);
}

bool CEstView::hasCommandHandler(int id) const
{
    return takesTreeCommand(id) && framework::View::hasCommandHandler(id);
}

void CEstView::ShowTreeInPane()
{
    const DetailDocument* document = detailDocument();
    if (!document || !isInPane())
        return;
    const std::string& path = document->request().filePath;
    framework::View* treeView = estimateTreeView();
    if (!treeView)
        return;
    // What was typed into the cell is stored before the list leaves the screen.
    ShowEditor(false, true);
    StoreViewState();
    // The tree is put on this work type before it takes the pane, so it appears with the list just
    // left selected.
    if (services::EstimateWindow* estimate = m_services.windowMap.estimateWindow(path))
        estimate->selectWorkType(m_listId);
    m_services.panes.AttachToTreePane(treeView);
    treeView->setFocus();
}

void CEstView::OpenNewLowerList()
{
    const settings::SysSetData* s = settings();
    const bool alt = (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
    // Alt reverses the setting: with NewWindow at 1, Alt reuses a window; with 0, Alt opens a new
    // one.
    OpenLowerLevel(0, (s && s->Est.NewWindow == 1) != alt ? framework::WindowOpen::NewWindow
                                                          : framework::WindowOpen::Reuse);
}

// Opens the cursor line's lower level, creating it first if the line has none. Mode 2 skips the
// confirming question.
void CEstView::OpenLowerLevel(int mode, framework::WindowOpen open)
{
    CEstDoc* doc = estDoc();
    const settings::SysSetData* s = settings();
    if (!doc || !s)
        return;
    ClearSelection();
    // Moving to the same cell commits what was typed there, so the fetch that follows reads the
    // stored line.
    MoveCursor(m_cursor.col, m_cursor.line, m_cursor.sub, true);
    doc->FetchLine(&m_lineBuffer, m_cursor.line, true);
    if ((m_lineBuffer.m_LineFlag3 & kMarkHasDetails) != kMarkHasDetails) {
        switch (WorkTypeLevels::CheckLowerLevel(IsReadOnly(), m_level, m_lineBuffer.m_LineFlag1)) {
        case WorkTypeLevels::Refusal::TooDeep:
            m_services.prompter.MessageBox("これ以上下に階層を作る事は出来ません。", "新規階層作成",
                                           framework::MB_OK | framework::MB_ICONERROR);
            return;
        case WorkTypeLevels::Refusal::ReadOnly:
        case WorkTypeLevels::Refusal::RangeEnd:
            return;
        case WorkTypeLevels::Refusal::None:
            break;
        }
        if (mode != 2) {
            const std::string question = platform::Format(
                "%sの細目入力を新規作成します。\n現在入力されている[数量]･[単位]･[単価]･[金額]が"
                "ある場合は全て消去されます。",
                m_lineBuffer.m_Name1.c_str());
            if (m_services.prompter.MessageBox(question, "細目入力画面作成の確認",
                                               framework::MB_YESNO | framework::MB_ICONQUESTION) !=
                framework::IDYES)
                return;
        }
        ShowEditor(false, true);
        StoreViewState();
        const auto result =
            WorkTypeLevels::CreateLowerLevel(*doc, m_cursor.line, m_level, s->Est, s->EstHSBarPos);
        // Count, scroll bars and cell are brought up to date before the result is tested, so the
        // view matches the document after a failed creation too.
        m_lineCount = doc->CountItems();
        UpdateScrollBars(m_lineCount);
        doc->FetchLine(&m_lineBuffer, m_cursor.line, true);
        LoadEditText(true);
        if (!result)
            return;
        InvalidateLines(m_cursor.line, -1, -1);
        // Page rules can fall under other lines as well, so the whole grid is redrawn when they
        // are shown.
        if (s->Est.AllPrint == 1)
            m_area->viewport()->update();
    }
    // The list number comes from the latest fetch, which after a creation is the one made once the
    // new level existed.
    showWorkType(m_lineBuffer.m_ListID, open);
}
