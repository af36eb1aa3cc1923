// The main frame's timers, menu adjustments, context menus, the messages between windows and
// instances (0x40B, 0x40D, 0x413), files dropped on it and the ordered close.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MainFrameFactory.h"
#include "app/MainFrameTables.h"
#include "app/MainStatusBar.h"
#include "app/TreeViewPane.h"
#include "cover/CoverMasterCommand.h"
#include "data/CopyBuffer.h"
#include "data/EstUpdateData.h"
#include "data/ModifiedFlags.h"
#include "files/model/FileOpener.h"
#include "files/model/RecentFiles.h"
#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/MessageEvent.h"
#include "framework/View.h"
#include "master/MstViewPane.h"
#include "platform/registry/Profile.h"
#include "platform/text/Format.h"
#include "services/CoverWindow.h"
#include "services/PaneHostedView.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/ColorTable.h"
#include "settings/HelperFunctions.h"
#include "settings/SystemSettings.h"
#include "widgets/DialogControls.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace app {

namespace {

constexpr const char* kUndoMenuText = "[行]元に戻す(&U)";

QAction* findAction(QMenu* menu, const framework::CommandActions& actions, int id)
{
    for (QAction* a : menu->actions())
        if (actions.idOf(a) == id)
            return a;
    return nullptr;
}

} // namespace

// --- Timers ---

namespace {

// Notes a key or a mouse button the user pressed in any window of the program, other than in a box
// the start-up asks (the main window comes forward once it is answered).
class UserInputWatch : public QObject
{
public:
    UserInputWatch(bool& wentIn, QObject* parent) : QObject(parent), m_wentIn(wentIn) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (event->spontaneous() && !QApplication::activeModalWidget())
                m_wentIn = true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool& m_wentIn;
};

} // namespace

void CMainFrame::onTimer(unsigned id)
{
    m_timers.killTimer(id);
    switch (id) {
    case FocusTimer:
        // The keyboard goes where the user works once the window is up: the tree, or the list the
        // start-up opened. A key or click of the user's meanwhile has put it where it is wanted (Alt+S,
        // the word ledger's own window; Alt+G from there, the master ledger's pane once this window is
        // active).
        if (!m_userWentIn)
            keyboardToWorkAtStart();
        // A box the start-up asks (the no-printer note, the first start's settings) holds the keyboard
        // while it is open: the window takes it back once the last one has gone.
        if (QApplication::activeModalWidget()) {
            m_timers.setSingleShot(FocusTimer, kFocusRetryMs);
            break;
        }
        if (!m_userWentIn && !QApplication::activeWindow())
            activateWindow();
        endStartInputWatch();
        break;
    case ActivateChildTimer:
        raise();
        activateWindow();
        if (m_pDelayedChild) {
            m_workspace.activate(m_pDelayedChild.data());
            m_pDelayedChild->setFocus();
        }
        m_pDelayedChild = nullptr;
        break;
    case SplashTimer: {
        const QPointer<QWidget> splash = m_pSplash;
        if (m_pSplash) {
            m_pSplash->hide();
            // A box asked during the start-up may be open over it: the splash goes after the box.
            if (QApplication::activeModalWidget()) {
                m_timers.setSingleShot(SplashTimer, kSplashRetryMs);
                break;
            }
            m_pSplash->deleteLater();
            m_pSplash = nullptr;
        }
        bringForwardAtStart(splash);
        m_timers.setSingleShot(ForegroundTimer, 500);
        break;
    }
    case ForegroundTimer:
        bringForwardAtStart(nullptr);
        endStartInputWatch();
        break;
    default:
        break;
    }
}

void CMainFrame::keyboardToWorkAtStart()
{
    // The window the user works in: the one the menus' commands reach, else what the tree pane shows.
    framework::View* view = nullptr;
    if (framework::ChildFrame* leading = commandFrame(); leading && leading->view())
        view = leading->view();
    if ((!view || !view->isVisible()) && m_wndTreePane && m_wndTreePane->isVisible())
        view = m_wndTreePane->mode() == CTreeViewPane::DetailShown ? m_wndTreePane->detailView()
                                                                   : m_wndTreePane->treeView();
    if (view && !view->isVisible())
        view = nullptr;
    // The widget this window gives the keyboard to when it is active, as it is now or once a box over it
    // has gone. Where it already is in that window (or in this one, without a file), it stays.
    const QWidget* now = focusWidget();
    QWidget* within = view ? static_cast<QWidget*>(view) : this;
    if (now && now != this && now->isVisible() && within->isAncestorOf(now))
        return;
    (view ? view->keyboardTarget() : this)->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::bringForwardAtStart(const QWidget* splash)
{
    // In front of other programs' windows once the splash goes; a window of this program that the user
    // went into meanwhile (a ledger's own window opened in the first moments) keeps the keyboard.
    // The active window alone does not tell: a window the user's key opened a moment ago becomes active
    // only once the window system says so, after this step. Nor while a modal window is open (one the
    // program opened, which the window system has not made active yet, too): this window, which it
    // blocks, would only take the keys from it.
    const QWidget* active = QApplication::activeWindow();
    if (m_userWentIn || QApplication::activeModalWidget() || (active && active != this && active != splash))
        return;
    raise();
    activateWindow();
}

void CMainFrame::ActivateChildDelayed(framework::ChildFrame* child)
{
    m_timers.killTimer(ActivateChildTimer);
    m_pDelayedChild = child;
    m_timers.setSingleShot(ActivateChildTimer, std::max(0, m_services.settings.Globals().DropActWindowTimer));
}

void CMainFrame::SetSplashWindow(QWidget* splash)
{
    delete m_pSplash.data();
    m_pSplash = splash;
    m_timers.setSingleShot(SplashTimer, 1000);
    watchStartInput();
}

void CMainFrame::watchStartInput()
{
    if (m_startInputWatch)
        return;
    auto* watch = new UserInputWatch(m_userWentIn, this);
    qApp->installEventFilter(watch);
    m_startInputWatch = watch;
}

void CMainFrame::endStartInputWatch()
{
    if (!m_timers.isActive(FocusTimer) && !m_timers.isActive(SplashTimer) &&
        !m_timers.isActive(ForegroundTimer))
        delete m_startInputWatch.data();
}

// --- Context help and context menus ---

namespace {

// The control number of a dialog's control (dialogs::setControlId) or of a window of the frame.
int helpControlNumber(const QWidget* widget)
{
    if (!widget)
        return 0;
    if (const int id = dialogs::controlId(widget))
        return id;
    return widget->property("controlId").toInt();
}

} // namespace

int CMainFrame::SetHelpTarget(QWidget* dialog, QWidget* control)
{
    m_pHelpDlg = dialog;
    m_pHelpCtrl = control;
    m_nHelpCtrlId = helpControlNumber(control);
    return 1;
}

int CMainFrame::ShowControlHelpMenu(QWidget* dialog, int controlId, QMenu* menu)
{
    if (!dialog)
        return 0;
    QWidget* control = nullptr;
    if (controlId == 0) {
        control = dialog->childAt(dialog->mapFromGlobal(QCursor::pos()));
        // A label without a number of its own stands for the field after it.
        while (control && control != dialog && helpControlNumber(control) == 0)
            control = control->parentWidget();
        if (!control || control == dialog)
            return 0;
        if (helpControlNumber(control) == 0xFFFF)
            control = control->nextInFocusChain();
    } else {
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (helpControlNumber(w) == controlId) {
                control = w;
                break;
            }
    }
    const int id = helpControlNumber(control);
    if (id == 0 || id == 0xFFFF)
        return 0;
    SetHelpTarget(dialog, control);
    (void)menu;
    // The control-help menu holds no popup, so the caller shows its ordinary context menu.
    return 0;
}

QMenu* CMainFrame::makeContextMenu(QWidget* window)
{
    if (window != m_wndStatusBar && (!window || !m_wndStatusBar->isAncestorOf(window)))
        return nullptr;
    auto* menu = new QMenu(this);
    menu->addAction(m_actions.action(ID_TOOLBAR_CUSTOM));
    menu->addSeparator();
    for (int id = ID_TOOLBAR_SHOW_FIRST; id <= ID_TOOLBAR_SHOW_LAST; ++id)
        menu->addAction(m_actions.action(id));
    m_actions.updateMenu(menu);
    return menu;
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* event)
{
    QWidget* window = childAt(mapFromGlobal(event->globalPos()));
    if (QMenu* menu = makeContextMenu(window)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                                   : event->globalPos());
    }
    event->accept();
}

// --- Menus ---

void CMainFrame::OnInitMenuPopup(QMenu* menu)
{
    m_services.recentFiles.ReloadRecentFiles();
    if (findAction(menu, m_actions, ID_LINE_UNDO))
        ShowPendingUndo();
    adjustWindowPrintEntries(menu);
    if (m_bDeveloperMode) {
        QAction* close = findAction(menu, m_actions, ID_FILE_CLOSE);
        if (close && !findAction(menu, m_actions, ID_EDIT_COVER_MASTER)) {
            QAction* cover = m_actions.action(ID_EDIT_COVER_MASTER);
            menu->insertAction(close, cover);
            for (const int id : {ID_DEV_SQL_STATEMENT, ID_DEV_COVER_TEST, ID_DEV_COVER_ITEM_DIALOG,
                                 ID_DEV_PASTE_REPEAT, ID_DEV_GRID_SETTINGS})
                menu->insertAction(cover, m_actions.action(id));
        }
    }
    m_actions.updateMenu(menu);
}

bool CMainFrame::coverWindowLeads() const
{
    return dynamic_cast<services::CoverWindow*>(commandFrame()) != nullptr;
}

void CMainFrame::applyWindowKeys()
{
    QAction* estimate = m_actions.action(ID_EST_FILE_PRINT);
    QAction* coverPrint = m_actions.action(ID_EST_FILE_PRINT_K);
    if (!estimate || !coverPrint)
        return;
    const bool cover = coverWindowLeads();
    if (cover != m_bCoverKeys) {
        m_bCoverKeys = cover;
        // The estimate print's key (Ctrl+P) moves to the print of what the window shows.
        QAction* from = cover ? estimate : coverPrint;
        QAction* to = cover ? coverPrint : estimate;
        to->setShortcut(from->shortcut());
        from->setShortcut(QKeySequence());
    }
    // The key acts at once, not only after the next idle update of the items.
    m_actions.updateAction(cover ? coverPrint : estimate);
}

bool CMainFrame::listWindowLeads() const
{
    // A list prints its work type: the view that leads takes the work type's print (a cover window's
    // views take it too; a list shown for reference in the master ledger does not).
    framework::ChildFrame* frame = commandFrame();
    framework::View* view = frame ? frame->GetActiveView() : nullptr;
    return view && !coverWindowLeads() && view->hasCommandHandler(ID_EST_FILE_PRINT_K);
}

void CMainFrame::adjustWindowPrintEntries(QMenu* menu)
{
    QAction* print = findAction(menu, m_actions, ID_EST_FILE_PRINT);
    if (!print)
        return;
    applyWindowKeys();
    const bool cover = coverWindowLeads();
    const bool shown = cover || listWindowLeads();
    for (const MainCommand& c : cover ? CoverWindowCommands() : ListWindowCommands()) {
        QAction* entry = m_actions.action(c.id);
        const bool there = findAction(menu, m_actions, c.id) != nullptr;
        if (shown) {
            // One action for both windows: its text and glyph name what the leading window prints.
            const QString text = QString::fromUtf8(c.text);
            if (entry->text() != text) {
                entry->setText(text);
                entry->setIcon(MakeCommandIcon(c.icon));
                entry->setIconText(QString::fromUtf8(c.button));
            }
            if (!there)
                menu->insertAction(print, entry);
        } else if (there) {
            menu->removeAction(entry);
        }
    }
}

std::string CMainFrame::PendingUndoText() const
{
    // The pending undo step of the active child window, else of the hosted estimate.
    std::string text;
    if (framework::ChildFrame* frame = commandFrame())
        if (auto* hosted = dynamic_cast<services::PaneHostedView*>(frame->GetActiveView()))
            text = hosted->GetUndoText();
    if (text.empty())
        if (auto* tree = dynamic_cast<services::PaneHostedView*>(activeTreeView()))
            text = tree->GetUndoText();
    return text;
}

void CMainFrame::ShowPendingUndo()
{
    QAction* undo = m_actions.action(ID_LINE_UNDO);
    if (!undo)
        return;
    const std::string step = PendingUndoText();
    const QString text =
        step.empty()
            ? QString::fromUtf8(kUndoMenuText)
            : QString::fromStdString(platform::Format("[行]元に戻す→[%s](&U)\tCtrl+Z", step.c_str()));
    // The status bar and the button's tip say it too: what a click would take back.
    const QString tip = step.empty()
                            ? QStringLiteral("[行]元に戻す")
                            : QString::fromStdString(platform::Format("[行]元に戻す→[%s]", step.c_str()));
    if (undo->text() != text)
        undo->setText(text);
    if (undo->statusTip() != tip) {
        undo->setStatusTip(tip);
        undo->setToolTip(tip);
    }
}

// --- Messages ---

std::intptr_t CMainFrame::onMessage(framework::Message& message)
{
    switch (message.id) {
    case kNotifyFileWindows:
        if (const EstUpdateData* notice = message.payload.get<EstUpdateData>())
            m_services.windowMap.SendUpdateToWindows(*notice, message.lParam);
        return 0;
    case kOpenCoverMaster:
        OnOpenCoverMaster(message.wParam, message);
        return 1;
    case kReloadRecentFiles:
        m_services.recentFiles.ReloadRecentFiles();
        return 0;
    default:
        return 0;
    }
}

void CMainFrame::EditCoverMaster()
{
    if (!m_bDeveloperMode)
        return;
    const std::optional<cover::CoverMasterChoice> choice = cover::ChooseCoverMaster(
        m_services, m_bDeveloperMode, this, [this](QWidget* dialog, int controlId, const QPoint&) {
            return ShowControlHelpMenu(dialog, controlId, nullptr) != 0;
        });
    if (!choice)
        return;
    m_strCoverFile = choice->file;
    m_strCoverName = choice->name;
    if (choice->openWindow)
        framework::postMessage(this, kOpenCoverMaster, 0, 0,
                               QPointer<framework::ChildFrame>(choice->openWindow));
    else
        framework::postMessage(this, kOpenCoverMaster, 1, 1);
}

void CMainFrame::OnOpenCoverMaster(std::intptr_t wParam, framework::Message& message)
{
    if (wParam == 1) {
        if (OpenCoverMaster)
            OpenCoverMaster(m_strCoverFile, m_strCoverName);
        return;
    }
    if (const QPointer<framework::ChildFrame>* child = message.payload.get<QPointer<framework::ChildFrame>>())
        if (*child)
            m_workspace.activate(child->data());
}

// --- Files dropped on the window ---

// Local files named as estimates or masters; a file that is gone is kept, so that the open says so.
std::vector<std::string> CMainFrame::droppedFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const std::string path = url.toLocalFile().toStdString();
        const QFileInfo info(url.toLocalFile());
        if (settings::GetEstFileType(path, estdata::CopyBuffer::ReadSourceOf).has_value() &&
            (!info.exists() || info.isFile()))
            files.push_back(path);
    }
    return files;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (OpenDroppedFiles && !droppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> files = droppedFiles(event->mimeData());
    if (files.empty() || !OpenDroppedFiles)
        return;
    event->acceptProposedAction();
    raise();
    activateWindow();
    OpenDroppedFiles(files);
}

// --- Closing ---

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (OnClose()) {
        m_services.colors.SaveColorSettings(m_services.profile); // as the window goes
        event->accept();
    } else {
        event->ignore();
    }
}

bool CMainFrame::OnClose()
{
    if (m_services.opener.IsOpening() || (CloseRefused && CloseRefused()))
        return false; // ignored, not queued
    // The ledger windows (unit, then word) end their edit mode (asking) and keep their state while
    // they still show; a failed store keeps the program open with the edits.
    if (!SaveLedgerStates())
        return false;
    framework::View* tree = activeTreeView();
    framework::Document* document = tree ? tree->GetDocument() : nullptr;
    if (document) {
        // Every window of the file stores what it is editing before anything closes.
        EstUpdateData notice;
        notice.m_filePath = document->GetPathName();
        notice.m_flags = EstUpdateData::KeepCursor;
        notice.m_currentLevel = EstUpdateData::LevelCount - 1; // every level of the chain
        m_services.windowMap.SendUpdateToWindows(notice, 0);
    }
    bool saveState = false;
    if (document &&
        (document->IsModified() || m_services.modifiedFlags.isModified(document->GetPathName()))) {
        document->SetModifiedFlag(true); // so that its close asks to save
        if (CloseEstimate() == 0)
            return false;
    } else if (ConfirmExit && !ConfirmExit(saveState)) {
        return false;
    }

    m_bClosing = true;
    m_wndTreePane->setClosing(true);
    m_wndMstPane->setClosing(true);
    m_actions.stopIdleUpdates();
    // The layout for the next start is the one the user saw: saved before the tree pane is hidden.
    saveBarState();
    m_wndTreePane->hide();
    setUpdatesEnabled(false);
    m_services.windowMap.ClearTreeModifiedFlags();
    if (saveState && m_keepSession)
        m_keepSession();
    if (SaveSessionState)
        SaveSessionState(saveState ? 1 : 0);
    m_wndTreePane->DetachViews();
    // The master ledger's views go back to their frames before the documents close with them.
    m_wndMstPane->ReleaseViews();

    m_services.settings.Modify([this](settings::SysSetData& s, settings::ProgramWideSettings&) {
        const QRect normal = normalGeometry();
        platform::WindowPlacement& wp = s.MainWndPlacement;
        wp.length = 44;
        wp.flags = 0;
        wp.showCmd = isMaximized() ? 3 : isMinimized() ? 2 : 1;
        wp.rcNormalPosition_left = normal.left();
        wp.rcNormalPosition_top = normal.top();
        wp.rcNormalPosition_right = normal.right() + 1;
        wp.rcNormalPosition_bottom = normal.bottom() + 1;
    });
    m_services.settings.SaveSystemSettings(m_services.profile, &m_services.prompter);
    m_services.windowMap.CloseAllTreeWindows();
    setUpdatesEnabled(true);
    // Old work files go, and what is left (documents of other kinds) closes with its own save prompts.
    return !m_finishClose || m_finishClose();
}

// --- The window list ---

namespace {

WindowListRow::Kind listKindOf(services::WindowKind kind)
{
    switch (kind) {
    case services::WindowKind::EstimateTree:
        return WindowListRow::Kind::EstimateTree;
    case services::WindowKind::Detail:
        return WindowListRow::Kind::Detail;
    case services::WindowKind::Cover:
        return WindowListRow::Kind::Cover;
    case services::WindowKind::MasterLedger:
    case services::WindowKind::UnitLedger:
    case services::WindowKind::WordLedger:
        break;
    }
    return WindowListRow::Kind::Other;
}

} // namespace

std::vector<WindowListRow> CMainFrame::WindowRows() const
{
    std::vector<WindowListRow> rows;
    QMdiArea* area = m_workspace.area();
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    const qsizetype active = windows.indexOf(area->activeSubWindow());
    if (active < 0)
        return rows;
    // Window order starting with the active child, as the siblings follow it.
    for (qsizetype k = 0; k < windows.size(); ++k) {
        QMdiSubWindow* window = windows[(active + k) % windows.size()];
        if (window->isHidden())
            continue;
        WindowListRow row;
        row.title = window->windowTitle();
        row.window = window;
        for (const services::CWindowMap* e : m_services.windowMap.AllWindows()) {
            if (e->frame.data() != window)
                continue;
            row.filePath = e->path;
            row.kind = listKindOf(e->key.kind);
            break;
        }
        rows.push_back(row);
    }
    return rows;
}

void CMainFrame::ActivateWindow(QWidget* window)
{
    if (auto* frame = dynamic_cast<framework::ChildFrame*>(window))
        m_workspace.activate(frame);
    else if (auto* sub = qobject_cast<QMdiSubWindow*>(window))
        m_workspace.area()->setActiveSubWindow(sub);
    // The window chosen takes the keyboard also where it was the active one already while a pane had
    // the keyboard (its activation then moves nothing); the control it had it in last gets it back.
    if (window && !window->isAncestorOf(focusWidget())) {
        QWidget* last = window->focusWidget();
        (last ? last : window)->setFocus(Qt::OtherFocusReason);
    }
}

void CMainFrame::CloseWindow(QWidget* window)
{
    if (window)
        window->close();
}

} // namespace app
