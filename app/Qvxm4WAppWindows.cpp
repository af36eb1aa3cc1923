// The application's own commands and the wiring of the dialogs to the application and its main window.
#include "app/CommandIds.h"
#include "app/DialogHelpFilter.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/MRUDelDlg.h"
#include "app/dialogs/PasswordDlg.h"
#include "app/dialogs/SecrectSetDlg.h"
#include "app/dialogs/SplashDlg.h"
#include "app/dialogs/WindSltDlg.h"
#include "cover/HyosiFrame.h"
#include "data/PrinterState.h"
#include "files/FileCommands.h"
#include "framework/ChildFrame.h"
#include "framework/KeyboardReturn.h"
#include "ledgers/SettingsCommands.h"
#include "ledgers/ToolBarCustomDlg.h"
#include "master/MstViewPane.h"
#include "services/WindowMap.h"
#include "settings/FileKinds.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QToolBar>

namespace app {

namespace {

constexpr const char* kSystemData = "SYSTEMDATA";

} // namespace

void CQvxm4WApp::ConnectWindows()
{
    auto& map = commandMap();
    map.on(ID_APP_ABOUT, [this] {
        CAboutDlg dlg(m_bCustomVariant != 0, m_pMainFrame.data());
        // Ctrl+Shift and a click on the icon: the tree-combo option, saved with the settings.
        dlg.setSecretSettings([this](QWidget* parent) {
            CSecrectSetDlg secret(m_settings.Globals().TreeComboMode, parent);
            if (secret.exec() == QDialog::Accepted)
                m_settings.Modify([&](settings::SysSetData&, settings::ProgramWideSettings& g) {
                    g.TreeComboMode = secret.treeComboMode();
                });
        });
        dlg.exec();
    });
    map.on(ID_MRU_DELETE, [this] {
        m_fileLists->ReloadRecentFiles();
        CMRUDelDlg dlg(m_fileLists->RecentFileEntries(), m_settings.Sys().Option.ShowToolTip == 1, {},
                       m_pMainFrame.data());
        if (m_pMainFrame)
            dlg.setControlHelpMenu([this](QWidget* dialog, int controlId, const QPoint&) {
                return m_pMainFrame && m_pMainFrame->ShowControlHelpMenu(dialog, controlId, nullptr) != 0;
            });
        if (dlg.exec() != QDialog::Accepted || dlg.RemovedEntries().empty())
            return;
        // Another instance may have changed the list while the dialog was open: the chosen entries
        // go from the list as it is now.
        m_fileLists->EditRecentFiles([&](settings::RecentFileList& list) { dlg.ApplyTo(list); });
    });
    map.onUpdate(ID_MRU_DELETE,
                 [this](framework::CommandUi& ui) { ui.enable(!m_fileLists->RecentFileEntries().empty()); });
    // The printer set-up: the choice becomes the current printer that printing uses.
    map.on(ID_FILE_PRINT_SETUP, [this] { m_printerState->PrinterSetup(); });
    map.onUpdate(ID_FILE_PRINT_SETUP, [this](framework::CommandUi& ui) {
        ui.enable(!m_printerState->catalog().printerNames().empty());
    });
    map.on(ID_APP_EXIT, [this] {
        if (m_pMainFrame)
            m_pMainFrame->close();
    });

    AskStartupPassword = [this] {
        return app::AskStartupPassword(*m_profile, *m_prompter,
                                       m_profile->GetProfileInt(kSystemData, "ShowToolTip", 1) == 1);
    };
}

void CQvxm4WApp::ConnectMainFrame(CMainFrame& frame)
{
    DialogHelpFilter::Install(frame); // a right click in any dialog offers the control help first
    const auto windowList = [this] {
        if (!m_pMainFrame)
            return;
        CWindSltDlg dlg(*m_pMainFrame, *m_profile, m_settings.Sys().Option.ShowToolTip == 1,
                        m_pMainFrame.data());
        dlg.setControlHelpMenu([this](QWidget* dialog, int controlId, const QPoint&) {
            return m_pMainFrame && m_pMainFrame->ShowControlHelpMenu(dialog, controlId, nullptr) != 0;
        });
        dlg.exec();
    };
    frame.ProvideCommand(IDM_WINDOW_SLT, windowList);
    frame.ProvideCommand(ID_WINDOW_MANAGER, windowList, [this](framework::CommandUi& ui) {
        ui.enable(m_pMainFrame && m_pMainFrame->CountMdiChildren() > 0);
    });

    // The file commands: open, new, save and save as.
    files::FileCommands::Host host;
    host.activeEstimate = [this]() -> files::EstimateDocument* { return OpenEstimate(); };
    host.mainWindow = [this]() -> QWidget* { return m_pMainFrame.data(); };
    // The master ledger pane: the master it shows, closing it, and whether the pane is in sight.
    host.ledgerMaster = [this] {
        return m_pMainFrame ? m_pMainFrame->masterLedgerPane().masterShownPath() : std::string();
    };
    host.closeLedgerMaster = [this] { return m_pMainFrame && m_pMainFrame->CloseLedgerMaster(); };
    host.ledgerVisible = [this] { return IsMasterPaneVisible(); };
    m_fileCommands = std::make_unique<files::FileCommands>(*m_services, std::move(host));
    files::FileCommands& commands = *m_fileCommands;
    // 原本選択 (32873) of both panes, Alt+G and the restore open masters for the ledger through it.
    frame.OpenMasterFile = [&commands](const std::string& shownNow, bool given) {
        return commands.OpenMasterFile(shownNow, given);
    };
    const auto chooseMaster = [&frame](const std::string& shownNow) {
        return frame.OpenMasterFile(shownNow, false);
    };
    frame.masterLedgerPane().OpenMasterFile = chooseMaster;
    // The tree pane names its estimate, never a master of the ledger: the choice always opens.
    frame.treePane().OpenMasterFile = [&frame](const std::string&) {
        return frame.OpenMasterFile(frame.masterLedgerPane().masterShownPath(), false);
    };
    frame.ProvideCommand(ID_FILE_OPEN, [&commands] { commands.OnFileOpen(); });
    frame.ProvideCommand(ID_FILE_OPEN_MENU, [&commands] { commands.OnFileOpen(); });
    frame.ProvideCommand(ID_ESTEDIT, [&commands] { commands.OnEstEdit(); });
    frame.ProvideCommand(ID_ESTMSTEDIT, [&commands] { commands.OnEstMstEdit(); });
    frame.OpenDroppedFiles = [&commands](const std::vector<std::string>& paths) {
        commands.OpenDroppedFiles(paths);
    };
    frame.ProvideCommand(ID_FILE_NEW, [&commands] { commands.OnFileNew(); });
    frame.ProvideCommand(ID_FILE_NEW_EST, [&commands] { commands.OnFileNewEst(); });
    frame.ProvideCommand(ID_FILE_NEW_MST, [&commands] { commands.OnFileNewMst(); });
    frame.ProvideCommand(ID_OPTIMIZE_EST,
                         [&commands] { commands.CompactDataFile(framework::FileKind::Estimate, false); });
    frame.ProvideCommand(ID_OPTIMIZE_MST,
                         [&commands] { commands.CompactDataFile(framework::FileKind::Master, false); });
    frame.ProvideCommand(ID_REPAIR_EST,
                         [&commands] { commands.CompactDataFile(framework::FileKind::Estimate, true); });
    frame.ProvideCommand(ID_REPAIR_MST,
                         [&commands] { commands.CompactDataFile(framework::FileKind::Master, true); });
    // A first save and 名前を付けて保存 ask for the file in a dialog: the keyboard comes back after it.
    frame.ProvideCommand(
        ID_FILE_SAVE,
        [&commands] {
            const framework::KeyboardReturn back;
            commands.Save();
        },
        [&commands](framework::CommandUi& ui) { commands.OnUpdateFileSave(ui); });
    frame.ProvideCommand(
        ID_FILE_SAVE_AS,
        [&commands] {
            const framework::KeyboardReturn back;
            commands.SaveAs();
        },
        [&commands](framework::CommandUi& ui) { commands.OnUpdateFileSaveAs(ui); });

    // The system settings sheet, modal to the main window without holding up the caller (the first
    // start's request runs this command too); the menu bar or the ribbon follows its choice at once.
    frame.ProvideCommand(IDM_SYSTEMSET, [this] {
        if (!m_pMainFrame)
            return;
        ledgers::OpenSystemSettings(
            *m_services, m_pMainFrame.data(), m_bDeveloperMode,
            [this](bool ok) {
                if (ok)
                    ApplyBarChoice();
            },
            [this](const QFont& font) { m_appFont = font; }); // the windows made from now on use it
    });

    // "ツールバー" and "ツールバーカスタマイズ": which toolbars show; the buttons of a main-window toolbar
    // in the main window's own editor.
    const auto toolbars = [this] {
        if (!m_pMainFrame)
            return;
        ledgers::CToolBarCustomDlg::Host host;
        host.mainBars = m_pMainFrame->toolBars();
        for (QToolBar* bar : m_pMainFrame->userToolBars())
            host.mainBars.push_back(bar);
        if (!m_pMainFrame->IsRibbonMode())
            host.editButtons = [this](QToolBar* bar) {
                if (m_pMainFrame)
                    m_pMainFrame->OnViewCustomize(bar);
            };
        host.relayoutWindows = [this] {
            for (const services::CWindowMap* e : m_services->windowMap.AllWindows()) {
                if (e->key.kind == services::WindowKind::EstimateTree && e->frame)
                    if (auto* view = dynamic_cast<CEstTreeView*>(e->frame->view()))
                        view->applyToolBarSetting();
                if (auto* coverFrame = dynamic_cast<cover::CHyosiFrame*>(e->frame.data()))
                    coverFrame->RecalcLayout(); // bit 0x20
            }
        };
        ledgers::CToolBarCustomDlg dlg(m_settings, std::move(host), m_pMainFrame.data());
        dlg.exec();
    };
    frame.ProvideCommand(ID_TOOLBAR_SETTINGS, toolbars);
    frame.ProvideCommand(ID_TOOLBAR_CUSTOM, toolbars);
    ConnectWordLedger(frame);

    // Message 0x40D with wParam 1: the kept cover master of the form database in a cover window (an
    // open one comes forward).
    frame.OpenCoverMaster = [this](const std::string& file, const std::string& cover) {
        OpenCoverMaster(file, cover);
    };
    // "表紙ﾏｽﾀｰ編集", offered with the developer switch only.
    if (m_bDeveloperMode)
        frame.ProvideCommand(ID_EDIT_COVER_MASTER, [&frame] { frame.EditCoverMaster(); });

    // The exit question and the window state kept for the next start.
    frame.CloseRefused = [this] { return m_bRestoreInProgress; };
    frame.ConfirmExit = [this](bool& saveState) { return ConfirmExit(saveState); };
    frame.SaveSessionState = [this](int save) { SaveSessionState(save); };
    if (!RestoreSession)
        RestoreSession = [this] { RestoreSessionWindows(); };

    if (!ShowSplash)
        ShowSplash = [this] {
            if (!m_pMainFrame)
                return;
            auto* splash = new CSplashDlg();
            splash->show();
            m_pMainFrame->SetSplashWindow(splash);
        };
}

void CQvxm4WApp::ApplyBarChoice()
{
    m_bRibbonMode = m_settings.Sys().Option.ToolBarOn != 1;
    if (m_pMainFrame)
        m_pMainFrame->SetRibbonMode(m_bRibbonMode);
}

} // namespace app
