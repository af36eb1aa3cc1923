// The application's saved window state: the exit question, the state file written at exit from the
// main window's windows, and the windows reopened from it at the next start (docs/session-state.md).
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/dialogs/AppEndDlg.h"
#include "app/dialogs/PrevWaitDlg.h"
#include "app/dialogs/StartChkDlg.h"
#include "cover/HyosiFrame.h"
#include "detail/DetailDocument.h"
#include "detail/EstFrame.h"
#include "detail/EstView.h"
#include "files/FileCommands.h"
#include "files/model/SessionState.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/core/Prompter.h"
#include "ledgers/WordLedgerWindows.h"
#include "master/MstViewPane.h"
#include "platform/text/Format.h"
#include "services/CoverWindow.h"
#include "services/LedgerLineView.h"
#include "settings/HelperFunctions.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <set>

namespace app {

namespace {

bool isInside(const QWidget* widget, const QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

// Whether the state file still holds a row that a restore would handle. A file that cannot be read
// counts as holding nothing.
bool HasRowsToRestore(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    try {
        if (files::ReadRestFlag(file) != true)
            return false;
        for (const files::SessionRow& row : files::ReadSessionRows(file)) {
            const bool tree = row.wndType == files::kSessionTree;
            if (tree ? row.flag != files::kSessionTreeHandled : row.flag == 0)
                return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

} // namespace

// --- Files of the open estimates ---

namespace {

// The open estimate whose path, as `pathOf` gives it, names the same file as path.
template <class PathOf>
CEstTreeDoc* FindTreeDocument(framework::DocTemplate* trees, const std::string& path, PathOf pathOf)
{
    if (!trees || path.empty())
        return nullptr;
    const std::string id = settings::PathIdentity(path);
    for (framework::Document* d : trees->documents())
        if (auto* doc = dynamic_cast<CEstTreeDoc*>(d);
            doc && !pathOf(*doc).empty() && settings::PathIdentity(pathOf(*doc)) == id)
            return doc;
    return nullptr;
}

} // namespace

CEstTreeDoc* CQvxm4WApp::TreeDocumentOfWorkPath(const std::string& workPath) const
{
    return FindTreeDocument(m_pTreeTemplate, workPath, [](const CEstTreeDoc& doc) { return doc.workPath(); });
}

CEstTreeDoc* CQvxm4WApp::TreeDocumentOfFile(const std::string& path) const
{
    return FindTreeDocument(m_pTreeTemplate, path, [](const CEstTreeDoc& doc) { return doc.savedPath(); });
}

void CQvxm4WApp::OpenCoverMaster(const std::string& formDb, const std::string& name)
{
    if (const services::CWindowMap* open =
            m_windowMap.FindWindowEntry(formDb, services::WindowKey::Cover(name));
        open && open->frame) {
        if (QMdiArea* area = open->frame->mdiArea())
            area->setActiveSubWindow(open->frame.data());
        return;
    }
    framework::DocTemplate* tmpl = m_templates.find(services::CoverWindow::kMasterTemplate);
    if (services::CoverWindow* window = services::CoverWindowOf(tmpl ? tmpl->OpenDocumentFile("") : nullptr))
        window->openCover(formDb, name, 1, 0);
}

// --- Exit ---

files::SessionLedger CQvxm4WApp::ledgerState() const
{
    // The master the ledger pane shows while it is visible, with the work type of its lines when they
    // are shown; a master made in this run and never saved has nothing to come back to.
    files::SessionLedger ledger;
    if (!m_pMainFrame || !IsMasterPaneVisible())
        return ledger;
    master::CMstViewPane& pane = m_pMainFrame->masterLedgerPane();
    auto* tree = dynamic_cast<CEstTreeView*>(pane.treeView());
    CEstTreeDoc* doc = tree ? tree->estDoc() : nullptr;
    if (!doc || doc->savedPath().empty())
        return ledger;
    ledger.visible = true;
    ledger.masterPath = doc->savedPath();
    ledger.masterReadOnly = doc->openContext().readOnly;
    if (pane.mode() == master::CMstViewPane::DetailShown)
        if (auto* lines = dynamic_cast<services::LedgerLineView*>(pane.detailView()))
            ledger.detailWorkTypeId = lines->shownListId();
    return ledger;
}

bool CQvxm4WApp::ConfirmExit(bool& saveState)
{
    // The window the user worked in leads the saved window order.
    m_exitFocus = QApplication::focusWidget();
    if (m_env.confirmExit)
        return m_env.confirmExit(saveState);
    CAppEndDlg dlg(*m_profile, m_settings, m_pMainFrame.data());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    saveState = dlg.saveState() != 0;
    return true;
}

void CQvxm4WApp::SaveSessionState(int save)
{
    const std::filesystem::path file = files::SessionFilePath(m_paths.workFolder);
    std::vector<files::SessionWindow> windows;
    CMainFrame* frame = m_pMainFrame.data();
    if (save == 1 && frame) {
        const auto treeWindow = [](CEstTreeView* view, bool inPane) -> std::optional<files::SessionWindow> {
            CEstTreeDoc* doc = view ? view->estDoc() : nullptr;
            // A file made in this run and never saved, or a reopened work copy, has no file of the
            // user's to come back to.
            if (!doc || doc->savedPath().empty())
                return std::nullopt;
            files::SessionWindow w;
            w.frame = files::SessionWindow::Frame::Tree;
            w.path = doc->savedPath();
            w.inPane = inPane;
            w.readOnly = doc->IsReadOnly();
            return w;
        };
        const auto detailWindow = [this](CEstView* view) -> std::optional<files::SessionWindow> {
            detail::DetailDocument* document = view ? view->detailDocument() : nullptr;
            CEstTreeDoc* doc = document ? TreeDocumentOfWorkPath(document->request().filePath) : nullptr;
            if (!doc || doc->savedPath().empty() || !document->request().forEdit)
                return std::nullopt;
            files::SessionWindow w;
            w.frame = files::SessionWindow::Frame::Detail;
            w.path = doc->savedPath();
            w.workTypeId = view->shownListId();
            return w;
        };

        // A cover window: an estimate's cover (its file is an open estimate's work copy) comes back with
        // its estimate; a cover master's window (mode 1) gets a window but no row.
        const auto coverWindow = [this](framework::ChildFrame* child) -> std::optional<files::SessionWindow> {
            for (const services::CWindowMap* e : m_windowMap.AllWindows()) {
                if (e->frame.data() != child || e->key.kind != services::WindowKind::Cover)
                    continue;
                files::SessionWindow w;
                w.frame = files::SessionWindow::Frame::Cover;
                w.coverName = e->key.coverName;
                CEstTreeDoc* doc = TreeDocumentOfWorkPath(e->path);
                if (!doc) {
                    w.coverMode = 1;
                    w.path = e->path;
                    return w;
                }
                if (doc->savedPath().empty())
                    return std::nullopt;
                w.coverMode = 0;
                w.path = doc->savedPath();
                // Its placement goes with it, into the work copy and the user's file, which the next
                // start opens (KoSyuWinDt under the cover's name).
                if (auto* coverFrame = dynamic_cast<cover::CHyosiFrame*>(child)) {
                    coverFrame->StorePlacement(e->path);
                    if (!doc->IsReadOnly())
                        coverFrame->StorePlacement(doc->savedPath());
                }
                return w;
            }
            return std::nullopt;
        };

        // A detail window of the area comes back where it was: its placement goes into the work copy
        // (which a later save takes along) and into the user's file, which the next start opens.
        const auto keepPlacement = [this](CEstView* view) {
            auto* detailFrame = view ? dynamic_cast<CEstFrame*>(view->GetParentFrame()) : nullptr;
            detail::DetailDocument* document = view ? view->detailDocument() : nullptr;
            CEstTreeDoc* doc = document ? TreeDocumentOfWorkPath(document->request().filePath) : nullptr;
            if (!detailFrame || !doc)
                return;
            detailFrame->StorePlacement(document->request().filePath);
            if (!doc->IsReadOnly())
                detailFrame->StorePlacement(doc->savedPath());
        };

        // The tree pane's estimate and the work type shown beside it.
        auto* paneTree = dynamic_cast<CEstTreeView*>(frame->treePane().treeView());
        auto* paneDetail = dynamic_cast<CEstView*>(frame->treePane().detailView());
        std::vector<files::SessionWindow> pane;
        // The pane shows one of them: that one is in front.
        const bool treeFirst = frame->treePane().mode() != CTreeViewPane::DetailShown;
        if (paneTree)
            if (auto w = treeWindow(paneTree, true))
                pane.push_back(*w);
        if (paneDetail)
            if (auto w = detailWindow(paneDetail))
                pane.insert(treeFirst ? pane.end() : pane.begin(), *w);

        // The windows of the MDI area, front first.
        std::vector<files::SessionWindow> mdi;
        bool mdiHasFocus = false;
        if (QMdiArea* area = frame->workspace().area()) {
            QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
            std::reverse(stack.begin(), stack.end());
            const QList<QMdiSubWindow*> tabs = area->subWindowList(QMdiArea::CreationOrder);
            for (QMdiSubWindow* sub : stack) {
                auto* child = dynamic_cast<framework::ChildFrame*>(sub);
                if (!child || child->isHidden())
                    continue;
                framework::View* view = child->view();
                if (view && (view == paneTree || view == paneDetail))
                    continue;
                mdiHasFocus = mdiHasFocus || isInside(m_exitFocus.data(), child);
                std::optional<services::WindowKind> kind;
                for (const services::CWindowMap* e : m_windowMap.AllWindows())
                    if (e->frame.data() == child)
                        kind = e->key.kind;
                std::optional<files::SessionWindow> w;
                if (kind == services::WindowKind::EstimateTree) {
                    w = treeWindow(dynamic_cast<CEstTreeView*>(view), false);
                } else if (kind == services::WindowKind::Detail) {
                    w = detailWindow(dynamic_cast<CEstView*>(view));
                    if (w)
                        keepPlacement(dynamic_cast<CEstView*>(view));
                } else if (kind == services::WindowKind::Cover) {
                    w = coverWindow(child);
                }
                // Ledgers and other windows of the area do not come back.
                mdi.push_back(w ? *w : files::SessionWindow{});
                mdi.back().opened = static_cast<int>(tabs.indexOf(sub));
            }
        }
        // The pane leads unless the user was working in a window of the area.
        QMdiArea* area = frame->workspace().area();
        const bool paneFirst = !mdiHasFocus && (isInside(m_exitFocus.data(), &frame->treePane()) ||
                                                mdi.empty() || !area || !area->activeSubWindow());
        if (paneFirst) {
            windows = pane;
            windows.insert(windows.end(), mdi.begin(), mdi.end());
        } else {
            windows = mdi;
            windows.insert(windows.end(), pane.begin(), pane.end());
        }
    }
    const std::vector<files::SessionRow> rows =
        files::SessionRows(windows, save == 1 && frame ? ledgerState() : files::SessionLedger{});
    bool written = false;
    try {
        written = files::WriteSessionState(file, save == 1, rows, files::SystemUserName());
    } catch (const std::exception&) {
        // Nothing may escape the main window's close: it is reported below like any failed write.
    }
    if (written)
        return;
    // A state file that could not be rebuilt must not bring back the windows of an older exit.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (save == 1)
        m_prompter->MessageBox(platform::Format("状態保存用ﾌｧｲﾙ[%s]に書き込めませんでした。"
                                                "現在の状態を保存することが出来ません。",
                                                file.c_str()),
                               "作業終了", framework::MB_ICONWARNING);
}

// --- Start ---

void CQvxm4WApp::RestoreSessionWindows()
{
    const std::filesystem::path file = files::SessionFilePath(m_paths.workFolder);
    // Nothing is asked when nothing is left to reopen (a damaged file, or every row handled by an
    // earlier start, such as the instance that started this one for a second estimate).
    if (!m_pMainFrame || !HasRowsToRestore(file))
        return;

    const auto treeView = [this](const std::string& path) -> CEstTreeView* {
        CEstTreeDoc* doc = TreeDocumentOfFile(path);
        const services::CWindowMap* entry =
            doc ? m_windowMap.FindWindowEntry(doc->workPath(), services::WindowKey::Tree()) : nullptr;
        return entry && entry->frame ? dynamic_cast<CEstTreeView*>(entry->frame->view()) : nullptr;
    };
    const auto showWaitWindow = [this] {
        if (m_restoreWaitWindow || !m_pMainFrame)
            return;
        auto* wait = new CPrevWaitDlg(m_pMainFrame.data());
        wait->setAttribute(Qt::WA_DeleteOnClose);
        m_restoreWaitWindow = wait;
        wait->showOver();
    };

    // A file that cannot be reopened (gone since the exit) is named by the open's own message, once:
    // another row of the same file (the ledger's master and its lines) passes over it.
    std::set<std::string> told;
    const auto toOpen = [&told](const std::string& path) {
        std::error_code ec;
        return std::filesystem::exists(path, ec) || told.insert(path).second;
    };

    files::SessionOpener opener;
    opener.fileKind = [](const std::string& path) { return settings::GetEstFileType(path); };
    opener.openTree = [this, showWaitWindow, toOpen](framework::FileKind kind, const std::string& path,
                                                     bool readOnly) {
        if (!m_pMainFrame || !m_fileCommands || !toOpen(path))
            return false;
        showWaitWindow();
        return m_fileCommands->NewOrOpenFile(kind, true, path, readOnly);
    };
    opener.hasTree = [treeView](const std::string& path) { return treeView(path) != nullptr; };
    opener.openDetail = [treeView, showWaitWindow](const std::string& path, long workTypeId) {
        if (CEstTreeView* view = treeView(path)) {
            showWaitWindow();
            view->OpenDetailWindow(workTypeId, framework::WindowOpen::NewWindow);
        }
    };
    // An estimate's cover opens as its tree opens it by name (the open flags 1).
    opener.openCover = [treeView, showWaitWindow](const std::string& path, const std::string& name) {
        if (CEstTreeView* view = treeView(path)) {
            showWaitWindow();
            view->CreateCover(name, 0);
        }
    };
    opener.openCoverMaster = [this, showWaitWindow](const std::string& path, const std::string& name) {
        showWaitWindow();
        OpenCoverMaster(path, name);
    };
    // The master ledger pane: its master opens for reference and its lines come back through the
    // master's tree (opener.openDetail), which shows them in the pane.
    opener.openLedgerMaster = [this, showWaitWindow, toOpen](const std::string& path) {
        if (!m_pMainFrame || !toOpen(path))
            return;
        showWaitWindow();
        m_pMainFrame->OpenMasterInLedger(path);
    };
    opener.showLedgerFrame = [this] {
        if (m_pMainFrame)
            m_pMainFrame->masterPane()->show();
    };
    opener.toggleLedgers = [this] {
        if (m_pMainFrame)
            m_pMainFrame->ShowLedgersAtStart();
        if (m_wordLedger)
            m_wordLedger->ShowAtStart();
    };
    opener.activate = [this, treeView](const files::SessionRow& row) {
        CMainFrame* frame = m_pMainFrame.data();
        if (!frame)
            return false;
        if (row.wndType == files::kSessionCover) {
            // An estimate's cover is registered under the work copy, a master under the form database.
            CEstTreeDoc* doc = row.upperId == 0 ? TreeDocumentOfFile(row.path) : nullptr;
            const std::string file = row.upperId == 0 ? (doc ? doc->workPath() : std::string()) : row.path;
            const services::CWindowMap* entry =
                file.empty() ? nullptr
                             : m_windowMap.FindWindowEntry(file, services::WindowKey::Cover(row.keyName));
            framework::ChildFrame* child = entry ? entry->frame.data() : nullptr;
            if (!child || !child->isVisible() || !child->mdiArea())
                return false;
            child->mdiArea()->setActiveSubWindow(child);
            return true;
        }
        if (row.wndType == files::kSessionLedgerMaster || row.wndType == files::kSessionLedgerDetail) {
            // The ledger pane comes forward with the view it showed.
            master::CMstViewPane& pane = frame->masterLedgerPane();
            framework::View* shown = row.wndType == files::kSessionLedgerDetail && pane.detailView()
                                         ? pane.detailView()
                                         : pane.treeView();
            if (!shown)
                return false;
            pane.AttachView(shown);
            frame->ShowPaneOfOpenedFile(true);
            shown->setFocus();
            return true;
        }
        CEstTreeView* tree = treeView(row.path);
        if (!tree)
            return false;
        framework::ChildFrame* child = nullptr;
        framework::View* view = nullptr;
        if (row.wndType == files::kSessionTree) {
            child = tree->GetParentFrame();
            view = tree;
        } else if (row.wndType == files::kSessionDetail) {
            CEstTreeDoc* doc = TreeDocumentOfFile(row.path);
            const services::CWindowMap* entry =
                doc ? m_windowMap.FindWindowEntry(doc->workPath(), services::WindowKey::Detail(row.upperId))
                    : nullptr;
            child = entry ? entry->frame.data() : nullptr;
            view = child ? child->view() : nullptr;
        }
        if (!view)
            return false;
        if (view == frame->treePane().treeView() || view == frame->treePane().detailView()) {
            frame->treePane().AttachView(view); // the pane shows it
            frame->ShowPaneOfOpenedFile(false);
            view->setFocus();
            return true;
        }
        if (!child || !child->isVisible() || !child->mdiArea())
            return false;
        child->mdiArea()->setActiveSubWindow(child);
        return true;
    };
    opener.pump = [this] {
        QApplication::processEvents();
        // A detail window comes from its tree's short timer: give it the time to fire.
        if (!m_detailRequests.empty()) {
            QEventLoop wait;
            QTimer::singleShot(5, &wait, &QEventLoop::quit);
            wait.exec();
        }
    };
    opener.detailPending = [this] { return !m_detailRequests.empty(); };
    opener.askRestore = [this] {
        if (!m_pMainFrame)
            return false;
        CStartChkDlg dlg(*m_profile, m_pMainFrame.data());
        return dlg.exec() == QDialog::Accepted;
    };
    opener.setRestoring = [this](bool on) {
        m_bRestoreRunning = on;
        if (!on && m_restoreWaitWindow)
            m_restoreWaitWindow->close();
    };

    // The main window refuses to close from here to the end, whatever way the restore ends: its
    // steps pump events, and a close meanwhile would pull the windows from under them.
    m_bRestoreInProgress = true;
    const auto done = qScopeGuard([this] {
        m_bRestoreInProgress = false;
        m_bRestoreRunning = false;
        if (m_restoreWaitWindow)
            m_restoreWaitWindow->close();
    });
    try {
        files::RestoreSessionState(file, m_settings.Sys().Option.StartPrevState, opener);
    } catch (const std::exception&) {
        // The windows reopened so far stay; a start never fails over the kept state.
    }
}

} // namespace app
