// The main frame's command map, in message-map order (the first entry for an id wins), and the
// handlers that belong to the frame. Commands of later subsystems reach the frame through
// ProvideCommand; commands on the hosted estimate go to its tree view. Either kind is disabled by its
// update handler while nobody can run it, so no item is ever a dead click.
#include "app/CommandIds.h"
#include "app/EditMsgDlg.h"
#include "app/GlobalHelpers.h"
#include "app/MainFrame.h"
#include "app/TreeViewPane.h"
#include "framework/ChildFrame.h"
#include "framework/KeyboardReturn.h"
#include "framework/View.h"
#include "framework/core/Prompter.h"
#include "master/MstViewPane.h"
#include "platform/registry/Profile.h"
#include "platform/text/Format.h"
#include "services/PaneHostedView.h"
#include "services/WindowServices.h"
#include "settings/AppPaths.h"
#include "settings/SystemSettings.h"
#include "tools/CopySetDlg.h"
#include "tools/PastSetDlg.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>

namespace app {

namespace {

constexpr const char* kHelpFile = "qvx5_help.pdf";

constexpr const char* kCalcDefaults[] = {"gnome-calculator", "kcalc",         "galculator",
                                         "mate-calc",        "qalculate-gtk", "xcalc"};

} // namespace

void CMainFrame::buildCommandMap()
{
    auto& map = commandMap();
    const auto empty = [] {};
    const auto provided = [this](int id) {
        commandMap().on(id, [this, id] { runProvided(id); });
        commandMap().onUpdate(id, [this](framework::CommandUi& ui) { updateProvided(ui); });
    };
    const auto forwarded = [this](int id) {
        commandMap().on(id, [this, id] { forwardToTree(id); });
        commandMap().onUpdate(id, [this](framework::CommandUi& ui) { updateNeedTreeView(ui); });
    };

    // Rows 2-6: help and the window manager.
    map.on(ID_HELP_FINDER, empty);
    map.on(ID_HELP, [this] { openHelpFile(kHelpFile); });
    map.on(ID_HELP_57669, empty);
    map.on(ID_HELP_57671, empty);
    provided(ID_WINDOW_MANAGER); // the windows dialog: the window list dialog provides it
    // Rows 7-9: looks, toolbar customisation (menu-bar mode only).
    map.onRange(ID_VIEW_APPLOOK_FIRST, ID_VIEW_APPLOOK_LAST, [this](int id) { OnApplicationLook(id); });
    map.onUpdateRange(ID_VIEW_APPLOOK_FIRST, ID_VIEW_APPLOOK_LAST,
                      [this](framework::CommandUi& ui) { ui.setRadio(ui.id() == m_nLookId); });
    map.on(ID_VIEW_CUSTOMIZE, [this] { OnViewCustomize(); });
    map.onUpdate(ID_VIEW_CUSTOMIZE, [this](framework::CommandUi& ui) { ui.enable(!m_bRibbonMode); });
    // Rows 13-14: open and new.
    provided(ID_FILE_OPEN);
    provided(ID_FILE_NEW);
    // Rows 15-17: master pane, unit and word ledger windows.
    map.on(ID_ESTMSTSHOW, [this] { ToggleMasterPane(); });
    provided(ID_TOGGLE_UNIT_LEDGER);
    provided(ID_TOGGLE_WORD_LEDGER);
    // Rows 19-22.
    map.on(ID_SHOW_MASTER_LEDGER, [this] { ActivateMasterLedger(); });
    map.on(ID_SHOW_UNIT_LEDGER, [this] { ActivateUnitLedger(); });
    map.onUpdate(ID_SHOW_UNIT_LEDGER, [this](framework::CommandUi& ui) { updateProvided(ui); });
    map.on(ID_SHOW_WORD_LEDGER, [this] { ActivateWordLedger(); });
    map.onUpdate(ID_SHOW_WORD_LEDGER, [this](framework::CommandUi& ui) { updateProvided(ui); });
    map.on(IDM_SYSTEMSET, [this] { ShowSystemSettings(); });
    // Rows 23-31.
    map.on(ID_MF_TANIDLGSHOW_N, [this] { ToggleUnitLedgerPane(); });
    provided(ID_ESTEDIT);
    provided(ID_ESTMSTEDIT);
    provided(ID_OPTIMIZE_EST);
    provided(ID_OPTIMIZE_MST);
    provided(ID_REPAIR_EST);
    provided(ID_REPAIR_MST);
    // Rows 32-35: toolbar settings and the word pane.
    provided(ID_TOOLBAR_SETTINGS);
    map.on(ID_MF_STRDLGSHOW, [this] { ToggleWordLedgerPane(); });
    // The ledger panes' rows act only while their embedded ledger drives the item; until the ledgers
    // exist the items keep their state (enabled: the toggle works on the pane).
    map.onUpdate(ID_MF_STRDLGSHOW, [](framework::CommandUi&) {});
    provided(ID_TOOLBAR_CUSTOM);
    // Rows 44-47: item settings, calculator, guide book.
    // These tools run in dialogs and boxes of their own: once they have gone, the keyboard is back
    // where the user was. (A calculator that started keeps the keyboard: no window of ours closed.)
    map.on(ID_LTABCOPYSET, [this] {
        const framework::KeyboardReturn back;
        tools::RunCopySetDialog(m_services, this);
    });
    map.on(ID_LTABPASTSET, [this] {
        const framework::KeyboardReturn back;
        tools::RunPastSetDialog(m_services, this);
    });
    map.on(ID_CALC, [this] {
        const framework::KeyboardReturn back;
        runCalculator();
    });
    map.on(ID_HELP_INDEX, [this] { openHelpFile("ガイドブック-ライト.pdf"); });
    // Rows 49-53: pane check marks, tree pane, open.
    map.onUpdate(ID_ESTMSTSHOW,
                 [this](framework::CommandUi& ui) { ui.setCheck(m_wndMstPane->isVisible() ? 1 : 0); });
    map.onUpdate(ID_MF_TANIDLGSHOW_N, [](framework::CommandUi&) {});
    map.on(IDM_SHOWTREEWINDOW, [this] { togglePane(m_wndTreePane, true); });
    map.onUpdate(IDM_SHOWTREEWINDOW,
                 [this](framework::CommandUi& ui) { ui.setCheck(m_wndTreePane->isVisible() ? 1 : 0); });
    provided(ID_FILE_OPEN_MENU);
    // Rows 54-61: print, preview, CSV, close.
    forwarded(ID_EST_FILE_PRINT);
    forwarded(ID_EST_FILE_PRINT_PREVIEW);
    forwarded(ID_FILE_CSV);
    map.on(ID_FILE_CLOSE, [this] { CloseEstimate(); });
    map.onUpdate(ID_FILE_CLOSE, [this](framework::CommandUi& ui) { ui.enable(activeTreeView() != nullptr); });
    // Row 62: the system settings only while no estimate is hosted.
    map.onUpdate(IDM_SYSTEMSET, [this](framework::CommandUi& ui) {
        if (activeTreeView())
            ui.enable(false);
        else
            updateProvided(ui);
    });
    // Rows 63-74.
    forwarded(IDM_ESTTREESYSTEMSET);
    for (const int id : {ID_SIM_RIEKICALC, ID_SIM_TANKACALC, ID_TREERECALC}) {
        map.on(id, [this, id] { forwardToTree(id); });
        map.onUpdate(id, [this](framework::CommandUi& ui) { updateTreeDecides(ui); });
    }
    map.on(IDM_NEWLOWERLIST, empty);
    map.onUpdate(IDM_NEWLOWERLIST, [](framework::CommandUi& ui) { ui.enable(false); });
    forwarded(ID_HYOSINEWMAKE);
    // Rows 75-82: window list and arrangement.
    map.on(IDM_WINDOW_SLT, [this] { runProvided(IDM_WINDOW_SLT); });
    map.onUpdate(IDM_WINDOW_SLT, [this](framework::CommandUi& ui) {
        if (CountMdiChildren() > 1)
            updateProvided(ui);
        else
            ui.enable(false);
    });
    map.on(ID_WINDOW_CASCADE_N, [this] { m_workspace.area()->cascadeSubWindows(); });
    map.on(ID_WINDOW_TILE_HORZ_N, [this] { arrangeTiled(true); });
    map.on(ID_WINDOW_TILE_VERT_N, [this] { arrangeTiled(false); });
    for (const int id : {ID_WINDOW_CASCADE_N, ID_WINDOW_TILE_HORZ_N, ID_WINDOW_TILE_VERT_N})
        map.onUpdate(id,
                     [this](framework::CommandUi& ui) { ui.enable(CountMdiChildren() >= 2 && !m_bMdiTabs); });
    // Rows 83-92: save, new estimate or master, the instance message, the empty open item.
    provided(ID_FILE_SAVE_AS);
    provided(ID_FILE_SAVE);
    provided(ID_FILE_NEW_EST);
    provided(ID_FILE_NEW_MST);
    map.on(ID_ESTFILE_OPEN_EMPTY, empty);
    // Rows 93-101.
    forwarded(ID_EDIT_COPY);
    provided(ID_EDIT_COVER_MASTER);
    map.onUpdate(ID_INDICATOR_OVR, [](framework::CommandUi& ui) { ui.enable(true); });
    map.onUpdate(ID_LINE_UNDO, [this](framework::CommandUi& ui) {
        auto* hosted = dynamic_cast<services::PaneHostedView*>(activeTreeView());
        ui.enable(hosted && hosted->CanUndo() && activeTreeView()->hasCommandHandler(ID_LINE_UNDO));
        ShowPendingUndo();
        if (m_bRibbonMode)
            UpdateRibbonUndoLabel();
    });
    map.on(ID_LINE_UNDO, [this] {
        // A step whose undo would also take back later typing is undone only when the user agrees.
        // Restoring a step of many lines takes a while and cannot be stopped: the user is asked to
        // wait meanwhile.
        // The question and the please-wait note take the activation with them as they go: the keyboard
        // comes back to where the user was (the tree, where the list it was in closed with the step).
        const framework::KeyboardReturn back;
        auto* hosted = dynamic_cast<services::PaneHostedView*>(activeTreeView());
        if (hosted && !hosted->ConfirmUndo())
            return;
        const std::string undone = hosted ? hosted->GetUndoText() : std::string();
        CEditMsgDlg wait(this);
        if (!undone.empty())
            wait.ShowMessage(
                true, platform::Format("%sを元に戻しています。\nしばらくお待ち下さい。", undone.c_str()));
        forwardToTree(ID_LINE_UNDO);
    });
    forwarded(ID_FILE_PDF);
    forwarded(ID_PDF_TEST_OUTPUT);
    // The developer items, bound for whoever provides them.
    for (const int id : {ID_DEV_SQL_STATEMENT, ID_DEV_COVER_TEST, ID_DEV_COVER_ITEM_DIALOG,
                         ID_DEV_PASTE_REPEAT, ID_DEV_GRID_SETTINGS})
        provided(id);
}

void CMainFrame::ProvideCommand(int id, std::function<void()> run,
                                std::function<void(framework::CommandUi&)> update)
{
    m_provided[id] = Provided{std::move(run), std::move(update)};
}

void CMainFrame::runProvided(int id)
{
    const auto it = m_provided.find(id);
    if (it == m_provided.end() || !it->second.run)
        return;
    const std::function<void()> run = it->second.run; // the handler may replace itself
    run();
}

void CMainFrame::updateProvided(framework::CommandUi& ui)
{
    const auto it = m_provided.find(ui.id());
    if (it == m_provided.end() || !it->second.run) {
        ui.enable(false);
        return;
    }
    if (it->second.update)
        it->second.update(ui);
    else
        ui.enable(true);
}

void CMainFrame::forwardToTree(int id)
{
    if (framework::View* tree = activeTreeView())
        tree->onCommand(id);
}

void CMainFrame::updateNeedTreeView(framework::CommandUi& ui)
{
    framework::View* tree = activeTreeView();
    ui.enable(tree && tree->hasCommandHandler(ui.id()));
}

void CMainFrame::updateTreeDecides(framework::CommandUi& ui)
{
    framework::View* tree = activeTreeView();
    if (!tree) {
        ui.enable(false);
        return;
    }
    if (!tree->onUpdateCommand(ui))
        ui.enable(tree->hasCommandHandler(ui.id()));
}

void CMainFrame::togglePane(QDockWidget* pane, bool focus)
{
    if (!pane->isVisible()) {
        pane->show();
        pane->raise();
        if (focus)
            pane->setFocus();
    } else {
        pane->hide();
    }
}

void CMainFrame::ToggleMasterPane()
{
    togglePane(m_wndMstPane, false);
}

void CMainFrame::ShowPaneOfOpenedFile(bool masterLedger)
{
    QDockWidget* pane =
        masterLedger ? static_cast<QDockWidget*>(m_wndMstPane) : static_cast<QDockWidget*>(m_wndTreePane);
    pane->show();
    pane->raise();
}

void CMainFrame::ActivateMasterLedger()
{
    // Alt+G: the pane comes forward with the focus; it opens the last master only while it shows none.
    // From a ledger's own window too: this window becomes the active one.
    if (!m_wndMstPane->treeView())
        OpenMasterInLedger({});
    m_wndMstPane->show();
    m_wndMstPane->raise();
    activateWindow();
    m_wndMstPane->setFocus();
}

QDockWidget* CMainFrame::masterPane() const
{
    return m_wndMstPane;
}

bool CMainFrame::OpenMasterInLedger(const std::string& path)
{
    const std::string name = path.empty() ? m_services.settings.Globals().EstMstDefName.str() : path;
    // The pane shows one master: while it shows one, it keeps it (another master goes through the
    // master choice, which closes the one shown first).
    if (m_wndMstPane->treeView() || name.empty())
        return false;
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) {
        m_services.prompter.MessageBox(platform::Format("ﾌｧｲﾙ [%s]が見つかりませんでした。", name.c_str()),
                                       "ﾌｧｲﾙｴﾗｰ", framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    return OpenMasterFile && OpenMasterFile(name, true);
}

bool CMainFrame::CloseLedgerMaster()
{
    framework::View* tree = m_wndMstPane->treeView();
    framework::ChildFrame* frame = tree ? tree->GetParentFrame() : nullptr;
    // The views go back to their frames first, so that they close with them and not with the pane;
    // the tree's window closes the master's other windows (its lines) with its document.
    m_wndMstPane->ReleaseViews();
    m_wndMstPane->SetCaption({});
    if (!frame)
        return false;
    frame->close();
    return true;
}

void CMainFrame::ActivateUnitLedger()
{
    runProvided(ID_SHOW_UNIT_LEDGER);
}

void CMainFrame::ActivateWordLedger()
{
    runProvided(ID_SHOW_WORD_LEDGER);
}

void CMainFrame::ShowSystemSettings()
{
    runProvided(IDM_SYSTEMSET);
}

int CMainFrame::CountMdiChildren() const
{
    int count = 0;
    for (const QMdiSubWindow* window : m_workspace.area()->subWindowList())
        if (window->isVisible() || (m_bMdiTabs && !window->isHidden()))
            ++count;
    return count;
}

void CMainFrame::arrangeTiled(bool horizontal)
{
    QMdiArea* area = m_workspace.area();
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized())
            windows.push_back(w);
    if (windows.empty())
        return;
    const QRect space = area->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[static_cast<std::size_t>(i)];
        w->showNormal();
        if (horizontal) // one above the other
            w->setGeometry(0, space.height() * i / n, space.width(),
                           space.height() * (i + 1) / n - space.height() * i / n);
        else // side by side
            w->setGeometry(space.width() * i / n, 0, space.width() * (i + 1) / n - space.width() * i / n,
                           space.height());
    }
}

std::filesystem::path CMainFrame::helpFilePath(const char* name) const
{
    std::filesystem::path path = m_services.paths.dataFolder / name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !m_services.paths.programFolder.empty() &&
        std::filesystem::exists(m_services.paths.programFolder / name, ec))
        path = m_services.paths.programFolder / name;
    return path;
}

void CMainFrame::openHelpFile(const char* name)
{
    // A missing file, or one no viewer takes, is reported there.
    OpenWithDesktopViewer(m_services.prompter, helpFilePath(name).string(), this);
}

void CMainFrame::ShowContextHelpAt(int topic, int x, int y)
{
    (void)topic;
    (void)x;
    (void)y;
    openHelpFile(kHelpFile);
}

void CMainFrame::runCalculator()
{
    // The calculator is configurable: SYSTEMDATA "CalcCommand" (a program and its arguments, run
    // without a shell); unset, the first desktop calculator found on the PATH.
    QString command =
        QString::fromStdString(m_services.profile.GetProfileString("SYSTEMDATA", "CalcCommand"));
    if (command.trimmed().isEmpty())
        for (const char* candidate : kCalcDefaults)
            if (!QStandardPaths::findExecutable(QString::fromUtf8(candidate)).isEmpty()) {
                command = QString::fromUtf8(candidate);
                break;
            }
    if (command.trimmed().isEmpty()) {
        // Nothing to start: say what was looked for and how to name one.
        std::string tried;
        for (const char* candidate : kCalcDefaults)
            tried += (tried.empty() ? "" : ", ") + std::string(candidate);
        m_services.prompter.MessageBox(
            platform::Format("電卓を起動できませんでした。\n電卓のプログラムが見つかりません(%s)。\n"
                             "設定 \"CalcCommand\" (SYSTEMDATA) で使う電卓を指定できます。",
                             tried.c_str()),
            "電卓", framework::MB_ICONEXCLAMATION);
        return;
    }
    QStringList args = QProcess::splitCommand(command);
    if (!args.isEmpty()) {
        const QString program = args.takeFirst();
        if (QProcess::startDetached(program, args))
            return;
    }
    m_services.prompter.MessageBox(
        platform::Format("電卓を起動できませんでした。\n[%s]", command.toStdString().c_str()), "電卓",
        framework::MB_ICONEXCLAMATION);
}

} // namespace app
