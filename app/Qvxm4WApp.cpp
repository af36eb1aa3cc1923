// The application object: construction, the start-up sequence, the exit and the fatal stop.
#include "app/Qvxm4WApp.h"

#include "app/CommandIds.h"
#include "app/EditMsgDlg.h"
#include "app/PlaceholderView.h"
#include "app/QtPrinterCatalog.h"
#include "app/TreeViewPane.h"
#include "cfgkit/MessageHook.h"
#include "cfgkit/RegEdit.h"
#include "cover/CoverTemplates.h"
#include "data/CorpDataSet.h"
#include "data/EstUpdateData.h"
#include "data/PrintParamProfile.h"
#include "data/PrinterSet.h"
#include "data/PrinterState.h"
#include "data/SeedFiles.h"
#include "detail/DetailTemplates.h"
#include "export/model/CnvgrpSet.h"
#include "files/FileCommands.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MessageEvent.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/QtPrompter.h"
#include "ledgers/SettingsCommands.h"
#include "ledgers/TaniPane.h"
#include "ledgers/WordLedgerWindows.h"
#include "ledgers/model/LedgerFiles.h"
#include "master/MstViewPane.h"
#include "platform/db/DbException.h"
#include "platform/files/PrivateFolder.h"
#include "platform/text/Format.h"
#include "print/model/CaptionSetFile.h"
#include "print/model/FormDatabase.h"
#include "res/Resources.h"
#include "services/CoverWindow.h"
#include "services/InsertionTarget.h"
#include "services/LedgerLineView.h"
#include "settings/CrashLeftovers.h"
#include "settings/WorkCopyName.h"
#include "tools/ToolCommands.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeFrame.h"
#include "tree/EstTreeView.h"
#include "tree/TreeToolHost.h"
#include "widgets/edit/IMECont.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <unistd.h>

namespace app {

namespace {

constexpr const char* kSystemData = "SYSTEMDATA";

// The shared databases of the data folder the program ships, and the seeds they are made from. The
// first start makes them all; every start checks those it needs from the start on and whose opens do
// not make them (FormMst.mdb, Koumoku.mdb); CorpName.mdb and Printer.mdb are made when the start opens
// them, Cnvfrm.mdb at the first CSV export, the ledgers' TaniE1.mdb and StrE1.mdb when their windows
// are made.
struct SharedDatabase
{
    const char* name;
    const char* seed;
    bool everyStart;
};
constexpr SharedDatabase kSharedDatabases[] = {
    {"CorpName.mdb", "CorpName.sql", false},
    {"Printer.mdb", "Printer.sql", false},
    {print::kFormDatabaseName, print::kFormDatabaseSeed, true},
    {print::kCaptionDatabaseName, print::kCaptionDatabaseSeed, true},
    {estexport::kItemGroupDatabaseName, estexport::kItemGroupDatabaseSeed, false},
    {ledgers::kUnitLedgerDatabaseName, ledgers::kUnitLedgerDatabaseSeed, false},
    {ledgers::kWordLedgerDatabaseName, ledgers::kWordLedgerDatabaseSeed, false},
};

// Where users keep their documents ($XDG_DOCUMENTS_DIR, else ~/Documents): the default estimate and
// master folders go there.
std::filesystem::path documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        return documents.toStdString();
    const char* home = std::getenv("HOME");
    return home && home[0] ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

QFont fontOf(const platform::LogFont& lf)
{
    QFont font(QString::fromStdString(lf.faceName));
    if (lf.height != 0)
        font.setPixelSize(std::abs(static_cast<int>(lf.height)));
    font.setWeight(lf.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    return font;
}

} // namespace

CQvxm4WApp::CQvxm4WApp(Environment env)
    : m_env(std::move(env)), m_paths(m_env.paths),
      m_store(m_env.registryFolder.empty() ? std::make_unique<platform::RegistryStore>()
                                           : std::make_unique<platform::RegistryStore>(m_env.registryFolder)),
      m_profile(std::make_unique<platform::Profile>(*m_store, "Norvane", "Qvx5L")),
      m_secrets(m_env.secretKeyFile.empty() ? std::make_unique<platform::SecretStore>()
                                            : std::make_unique<platform::SecretStore>(m_env.secretKeyFile)),
      m_settings(*m_secrets)
{
    const settings::AppPaths defaults = settings::AppPaths::ForCurrentUser(m_env.executable);
    if (m_paths.programFolder.empty())
        m_paths.programFolder = defaults.programFolder;
    if (m_paths.dataFolder.empty())
        m_paths.dataFolder = defaults.dataFolder;
    if (m_paths.workFolder.empty())
        m_paths.workFolder =
            settings::AppPaths::WorkFolderOf(m_paths.dataFolder, settings::AppPaths::SafeUserName());

    if (m_env.prompter) {
        m_prompter = m_env.prompter;
    } else {
        // Boxes without a caption of their own carry the program's name as its main window shows it.
        m_ownPrompter = std::make_unique<framework::QtPrompter>(nullptr, CMainFrame::kAppTitle);
        m_prompter = m_ownPrompter.get();
    }
    estdata::PrinterCatalog* catalog = m_env.printerCatalog;
    if (!catalog) {
        m_ownPrinterCatalog = std::make_unique<QtPrinterCatalog>();
        catalog = m_ownPrinterCatalog.get();
    }
    m_printerState = std::make_unique<estdata::PrinterState>(*catalog);
    m_progress = std::make_unique<framework::ProgressService>(
        *m_prompter, [this]() -> QWidget* { return m_pMainFrame.data(); });
    if (!m_env.startInstance) {
        const QString exe = QString::fromStdString(m_env.executable.string());
        m_env.startInstance = [exe](const std::string& argument) {
            return QProcess::startDetached(exe, {QString::fromStdString(argument)});
        };
    }
    if (!m_env.terminate) {
        m_env.terminate = [](int code) {
            std::fflush(nullptr);
            std::_Exit(code);
        };
    }
    const std::filesystem::path table = m_env.openFileTable.empty()
                                            ? platform::OpenFileTable::defaultFile(m_paths.dataFolder / "run")
                                            : m_env.openFileTable;
    m_fileLists =
        std::make_unique<files::OpenFileLists>(table, m_paths.workFolder, *m_profile, *m_prompter, *this);
    m_openRoad = std::make_unique<files::OpenRoad>(*this, *m_fileLists, *m_fileLists, *m_prompter, m_settings,
                                                   m_paths.workFolder);
    m_router.setApplication(this);
    // The context menus windows show by number: 119 the edit commands; 176 is the file explorer's
    // menu of the system, whose window has no counterpart here, so it holds no commands.
    m_contextMenus.AddMenu(
        119, "編集",
        {{ID_EDIT_CUT, "切り取り(&T)"}, {ID_EDIT_COPY, "コピー(&C)"}, {ID_EDIT_PASTE, "貼り付け(&P)"}});
    m_contextMenus.AddMenu(176, "エクスプローラー", {});
    m_services.reset(new services::WindowServices{.prompter = *m_prompter,
                                                  .settings = m_settings,
                                                  .settingsChanged = *this,
                                                  .profile = *m_profile,
                                                  .windowMap = m_windowMap,
                                                  .progress = *m_progress,
                                                  .router = m_router,
                                                  .contextMenus = m_contextMenus,
                                                  .openFiles = *m_fileLists,
                                                  .recentFiles = *m_fileLists,
                                                  .opener = *m_openRoad,
                                                  .templates = m_templates,
                                                  .detailRequests = m_detailRequests,
                                                  .panes = *this,
                                                  .modifiedFlags = m_modifiedFlags,
                                                  .records = *this,
                                                  .editBuffers = m_editBuffers,
                                                  .printers = *m_printerState,
                                                  .colors = m_colors,
                                                  .paths = m_paths,
                                                  .appFont = m_appFont,
                                                  .coverDialogs = m_coverDialogs});
    m_coverDialogs.attach(*m_services, [this] { return m_bDeveloperMode; });
    ConnectWindows();
}

CQvxm4WApp::~CQvxm4WApp()
{
    m_templates.CloseAllDocuments();
    delete m_pMainFrame.data();
    cfgkit::setMessageHook({});
}

bool CQvxm4WApp::InitInstance(const std::vector<std::string>& args)
{
    framework::Prompter& ask = *m_prompter;

    // The table of open estimates, and the socket through which other instances reach this one.
    platform::OpenFileTable& table = m_fileLists->table();
    m_channel = std::make_unique<platform::InstanceChannel>(table.file().parent_path());
    if (m_channel->listen([this](platform::InstanceMessage m) { OnInstanceMessage(m); }))
        table.setOwnEndpoint(m_channel->endpoint());
    m_nOpenCountAtStart = table.count();
    if (m_nOpenCountAtStart >= platform::OpenFileTable::kMaxEntries) {
        ask.MessageBox(files::OpenRoad::kTableFullText, {}, framework::MB_ICONWARNING);
        return false;
    }

    // Folders.
    std::error_code ec;
    settings::AppPaths::MakeDataFolder(m_paths.dataFolder);
    // The work folder holds full copies of the user's estimates: for the user alone, also the files an
    // older version left there readable by others.
    settings::MakeWorkFolder(m_paths.workFolder, ec);
    platform::files::makeFilesPrivate(m_paths.workFolder);
    settings::RemoveCrashLeftovers(m_paths.workFolder);

    // Date check.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !::localtime_r(&now, &local)) {
        ask.MessageBox("処理できない日付が設定されてるので起動できません\nコンピュータの日付を正常な日付に設"
                       "定後に起動して下さい。",
                       {}, framework::MB_ICONERROR);
        return false;
    }

    cfgkit::setMessageHook([this](const std::string& text, const std::string& caption, unsigned style) {
        return m_prompter->MessageBox(text, caption, style);
    });
    m_bFirstRun = ImportFirstRunProfile();
    m_bCustomVariant = m_profile->GetProfileInt(kSystemData, "TARNEX_CUSTOM_FLAG", 0);
    if (m_profile->GetProfileInt(kSystemData, "PassWordInp", 0) == 1 && AskStartupPassword &&
        !AskStartupPassword())
        return false;

    m_settings.LoadSystemSettings(*m_profile,
                                  m_env.folderRoot.empty() ? documentsFolder() : m_env.folderRoot);
    settings::PrtParamData printParams = m_settings.Sys().Est.PrintParam;
    estdata::ReadPrintParams(*m_profile, &printParams, "見積");
    m_settings.Modify(
        [&](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Est.PrintParam = printParams; });
    m_bRibbonMode = m_settings.Sys().Option.ToolBarOn != 1;
    m_bMdiTabs = m_settings.Sys().Option.EditWindowTabOn != 0;

    m_bMakingFirstRunFiles = m_bFirstRun;
    const bool sharedOpen = OpenSharedDatabases();
    m_bMakingFirstRunFiles = false;
    if (!sharedOpen)
        return false;
    if (m_bFirstRun)
        MarkFirstRunDone(); // only now: an instance starting meanwhile sets itself up too

    m_fileLists->LoadRecentFiles(std::max(0, m_settings.Sys().Option.MruMax));
    OnSettingsChanged(); // the application font and the input-method switching
    if (!LoadStandardPrinter())
        return false;
    StartupCommandLine cmd = StartupCommandLine::Parse(args);
    m_bDeveloperMode = cmd.developerMode;

    RegisterTemplates();
    m_colors.LoadColorSettings(*m_profile);

    CMainFrame::Setup setup;
    setup.ribbonMode = m_bRibbonMode;
    setup.mdiTabs = m_bMdiTabs;
    setup.developerMode = m_bDeveloperMode;
    setup.keepSession = [this] { m_bRestoringSession = true; };
    setup.finishClose = [this] { return OnMainFrameClose(); };
    m_pMainFrame = new CMainFrame(*m_services, std::move(setup));
    if (!m_pMainFrame->IsCreated()) {
        delete m_pMainFrame.data(); // the reason was shown
        return false;
    }
    m_pMainFrame->setAttribute(Qt::WA_DeleteOnClose);
    m_router.setMainFrame(m_pMainFrame);
    m_router.setActiveFrameSource([this] { return m_pMainFrame ? m_pMainFrame->commandFrame() : nullptr; });
    for (framework::DocTemplate* t : m_templates.templates())
        t->setWorkspace(&m_pMainFrame->workspace());
    m_pMainFrame->SetRibbonExpanded(m_settings.Sys().Est.ShowRibbon == 1);
    ConnectMainFrame(*m_pMainFrame);
    if (m_nOpenCountAtStart == 0 && ShowSplash)
        ShowSplash();

    if (!ProcessCommandLine(cmd))
        return false;

    m_pMainFrame->show();
    if (!m_printerState->catalog().defaultPrinter() && m_printerState->TakeNoPrinterNote())
        ask.MessageBox(estdata::kNoDefaultPrinterText, {}, framework::MB_ICONINFORMATION);
    if (m_bFirstRun) {
        ask.MessageBox("システム設定を行ってください。", "初期設定", framework::MB_OK);
        m_pMainFrame->ShowSystemSettings();
    } else if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) && RestoreSession) {
        RestoreSession();
    }
    m_bRestoringSession = false;
    return true;
}

// First run: imports KrelInit.Reg (from the program folder, else the copy built into the program).
// True when this was the first run; MarkFirstRunDone writes "Init" = 1 once the shared databases
// are made, so that a second instance started at the same moment also takes itself for a first run
// and makes them without a note instead of reporting them as lost.
bool CQvxm4WApp::ImportFirstRunProfile()
{
    CRegEdit reg(*m_store);
    const std::string key = "Software\\Norvane\\Qvx5L\\SYSTEMDATA";
    int status = 0;
    if (reg.GetRegDWord(HKEY_CURRENT_USER, key.c_str(), "Init", 0, &status) != 0)
        return false;
    std::filesystem::path file =
        m_paths.programFolder.empty() ? std::filesystem::path() : m_paths.programFolder / "KrelInit.Reg";
    std::filesystem::path temporary;
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        std::string name = (m_paths.workFolder / "KrelInit.Reg.XXXXXX").string();
        const int fd = ::mkstemp(name.data());
        if (fd >= 0) {
            const std::string_view text = res::embeddedFile("KrelInit.Reg");
            const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            temporary = name;
            file = written ? temporary : std::filesystem::path();
        }
    }
    if (!file.empty())
        reg.RegTextSet(file.string());
    if (!temporary.empty())
        std::filesystem::remove(temporary, ec);
    return true;
}

void CQvxm4WApp::MarkFirstRunDone()
{
    CRegEdit reg(*m_store);
    int status = 0;
    reg.WriteRegDWord(HKEY_CURRENT_USER, "Software\\Norvane\\Qvx5L\\SYSTEMDATA", "Init", 1, &status);
}

// The company data (the standard setting is made when missing) and the check that the shared
// databases exist: a missing one is made from its seed (EnsureSharedDatabase); one that cannot be made
// ends the start-up. The first start makes every shared database, also those the program opens only
// later (Cnvfrm.mdb at the first CSV export): one that is missing after the first start has been
// lost, and the user is told so when it is made again.
bool CQvxm4WApp::OpenSharedDatabases()
{
    for (const SharedDatabase& shared : kSharedDatabases)
        if ((m_bFirstRun || shared.everyStart) &&
            !estdata::EnsureSharedDatabase(*this, m_paths.dataFolder / shared.name, shared.seed))
            return false;
    try {
        CCorpDataSet corp(*this);
        bool standard = false;
        if (corp.NameExists(kStandardCorpName) == 0) {
            if (!std::filesystem::exists(m_paths.dataFolder / "CorpName.mdb"))
                return false; // could not be made; the user was told
            corp.AddSetting(kStandardCorpName);
            standard = true;
        }
        // New files carry the default company setting: one that names no setting (none was chosen
        // on a new profile, or the chosen one was deleted) becomes the standard one, so that a new
        // master never comes up with a warning about a setting nobody chose.
        standard = standard || corp.NameExists(m_settings.Sys().DefCorpName) == 0;
        corp.Close();
        if (standard)
            m_settings.Modify([](settings::SysSetData& s, settings::ProgramWideSettings&) {
                s.DefCorpName = kStandardCorpName;
                s.Est.CorpName = kStandardCorpName;
            });
    } catch (const platform::db::DbException& e) {
        m_prompter->MessageBox(e.description(), {}, framework::MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CQvxm4WApp::LoadStandardPrinter()
{
    estdata::PrinterState& state = *m_printerState;
    if (auto printer = state.catalog().defaultPrinter())
        state.m_std = printer;
    try {
        CPrinterSet set(*this);
        set.OpenFile({});
        if (!set.IsOpen())
            return false; // Printer.mdb is missing and could not be made; the user was told
        long x = 0, y = 0;
        if (set.LoadPrinter("標準ﾌﾟﾘﾝﾀｰ", &state.m_std, &x, &y)) {
            state.m_nStdOffsetX = static_cast<int>(x);
            state.m_nStdOffsetY = static_cast<int>(y);
        }
        set.Close();
    } catch (const platform::db::DbException& e) {
        m_prompter->MessageBox(e.description(), {}, framework::MB_ICONWARNING);
    }
    return true;
}

void CQvxm4WApp::RegisterTemplates()
{
    framework::Prompter& ask = *m_prompter;
    const auto placeholder = [&](const std::string& name) {
        framework::DocTemplate::Parts parts;
        parts.document = [] { return std::make_unique<framework::Document>(); };
        parts.view = [name]() -> framework::View* { return new PlaceholderView(name); };
        return &m_templates.add(std::make_unique<framework::DocTemplate>(name, std::move(parts), ask));
    };
    framework::DocTemplate::Parts tree;
    tree.document = [this] { return std::make_unique<CEstTreeDoc>(*m_services); };
    tree.view = [this]() -> framework::View* {
        auto* view = new CEstTreeView(*m_services);
        // The commands the tools and the settings sheet give the estimate window, over its roles.
        tools::AttachToolCommands(*view, view->attachedCommandMap(),
                                  std::make_unique<TreeToolHost>(*view, *m_services));
        ledgers::AttachEstSettingsCommand(*view, view->attachedCommandMap(),
                                          CEstTreeView::IDM_ESTTREESYSTEMSET, *m_services,
                                          [view] { return view->estSettingsTarget(); });
        return view;
    };
    tree.frame = [this]() -> framework::ChildFrame* { return new CEstTreeFrame(this); };
    m_pTreeTemplate =
        &m_templates.add(std::make_unique<framework::DocTemplate>("EstTree", std::move(tree), ask));
    m_pDetailTemplate = &m_templates.add(std::make_unique<framework::DocTemplate>(
        detail::kDetailTemplateName,
        detail::DetailTemplateParts(*m_services, false, [this] { return m_bRestoreRunning; }), ask));
    m_pMasterTemplate = placeholder("EstMaster");
    // The cover windows: an estimate's cover, the list form (made by the frame itself) and a master.
    const auto coverParts = [this] {
        return cover::CoverTemplateParts(
            *m_services, [this] { return m_bRestoreRunning; },
            [this] { return m_pMainFrame && m_pMainFrame->IsClosing(); });
    };
    m_pCoverTemplate = &m_templates.add(std::make_unique<framework::DocTemplate>(
        services::CoverWindow::kEstimateTemplate, coverParts(), ask));
    m_pCoverInputTemplate = &m_templates.add(
        std::make_unique<framework::DocTemplate>(cover::kCoverInputTemplate, coverParts(), ask));
    m_pCoverViewTemplate = &m_templates.add(
        std::make_unique<framework::DocTemplate>(services::CoverWindow::kMasterTemplate, coverParts(), ask));
    m_pOleTemplate = placeholder("Ole");
    m_pPaneTemplate = &m_templates.add(std::make_unique<framework::DocTemplate>(
        detail::kPaneTemplateName, detail::DetailTemplateParts(*m_services, true), ask));
}

// The command line, the crash-recovery offer and the new-file markers. False ends the start-up.
bool CQvxm4WApp::ProcessCommandLine(const StartupCommandLine& cmd)
{
    files::OpenFileLists& lists = *m_fileLists;
    if (!cmd.unknownSwitches.empty()) // said, then the start goes on without them
        m_prompter->MessageBox(cmd.UnknownSwitchText(), {}, framework::MB_ICONEXCLAMATION);
    bool answeredYes = false;
    if (!cmd.crashReopen && !lists.GetCrashRecoveryEntry(true).empty()) {
        const int answer =
            m_prompter->MessageBox("前回の異常終了のため保存されなかったデータがります\nこのデータを復元しま"
                                   "すか?\n複数のファイルがある場合があります",
                                   "データの復元", framework::MB_YESNO | framework::MB_ICONEXCLAMATION);
        std::vector<std::string> entries;
        for (std::string e = lists.GetCrashRecoveryEntry(false); !e.empty();
             e = lists.GetCrashRecoveryEntry(false))
            entries.push_back(e);
        if (answer == framework::IDYES) {
            answeredYes = true;
            // Each left work copy opens in an instance of its own (one estimate per instance).
            for (const std::string& e : entries)
                m_openRoad->HandOver(StartupCommandLine::kCrashReopenMarker + e);
            if (!cmd.fileGiven) {
                m_bHandedOn = true;
                return false; // the started instances show the reopened files
            }
        }
    }
    if (!answeredYes && cmd.fileGiven && cmd.newFileKind) {
        // The instance started for a new file: its wizard stands over the program's window. Without
        // the file (the wizard cancelled, or a file that could not be made, which was told) it has
        // nothing to show: it ends, and its window goes with it.
        m_pMainFrame->show();
        if (NewOrOpenFile(*cmd.newFileKind))
            return true;
        m_pMainFrame->hide();
        m_bHandedOn = true;
        return false;
    }
    if (!cmd.fileGiven)
        return true;
    // One message, the one that says what is wrong: "not found" only for a file that is not there;
    // a file that did not open has told why, and one another instance holds needs no telling.
    const auto notFound = [&] {
        m_prompter->MessageBox(
            platform::Format(
                "ファイル[%s]が見つかりませんでした\n削除されたか、別の場所に移動された可能性があります--",
                cmd.fileText.c_str()),
            {}, framework::MB_ICONERROR);
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(cmd.fileText, ec))
        return notFound();
    // A reduced-edition file or a backup opens only as the new file it is converted into.
    if (!cmd.crashReopen && m_fileCommands) {
        const files::OpenDecision decision = files::DecideOpen(cmd.fileText, files::OpenCommand::Shell);
        if (decision.action == files::OpenAction::ConvertReduced ||
            decision.action == files::OpenAction::ConvertBackup) {
            m_fileCommands->ConvertFile(cmd.fileText, decision.suggestedName, *decision.kind,
                                        decision.action);
            return true;
        }
    }
    // A crash-reopen instance opens the left work copy itself, with the changes nobody saved.
    framework::OpenContext context = files::FileOpener::UserOpen();
    context.direct = cmd.crashReopen;
    context.recovered = cmd.crashReopen;
    switch (m_openRoad->Open(cmd.fileText, context)) {
    case files::OpenOutcome::Opened:
        return true;
    case files::OpenOutcome::HeldElsewhere:
        m_bHandedOn = true;
        return false;
    case files::OpenOutcome::Failed:
        return false;
    case files::OpenOutcome::HandedOn:
    case files::OpenOutcome::NotOpened:
        break;
    }
    return notFound();
}

bool CQvxm4WApp::OnMainFrameClose()
{
    m_fileLists->DeleteOldWorkFiles(m_settings.Sys().Option.BackupDayCnt);
    if (!m_templates.SaveAllModified())
        return false;
    m_templates.CloseAllDocuments();
    return true;
}

int CQvxm4WApp::ExitInstance()
{
    m_fileLists->table().unregisterAll();
    m_channel.reset();
    return 0;
}

void CQvxm4WApp::FatalExit(const std::string& text)
{
    FatalStop(platform::Format("致命的エラー\n%s\n強制終了します。", text.c_str()));
}

void CQvxm4WApp::FatalStop(const std::string& text, int exitCode)
{
    if (!text.empty())
        m_prompter->MessageBox(text, {}, framework::MB_ICONERROR);
    // The crash-recovery entries stay: the work copies they name hold what was typed since the last
    // save, and the next start offers them back. The shared table forgets this instance.
    m_fileLists->table().unregisterAll();
    m_channel.reset();
    m_env.terminate(exitCode);
}

void CQvxm4WApp::OnInstanceMessage(platform::InstanceMessage message)
{
    if (message == platform::InstanceMessage::ReloadRecentFiles) {
        if (m_pMainFrame)
            framework::postMessage(m_pMainFrame, CMainFrame::kReloadRecentFiles);
        else
            m_fileLists->ReloadRecentFiles();
    } else {
        BringToFront();
    }
}

void CQvxm4WApp::BringToFront()
{
    if (!m_pMainFrame)
        return;
    if (m_pMainFrame->isMinimized())
        m_pMainFrame->showNormal();
    m_pMainFrame->raise();
    m_pMainFrame->activateWindow();
}

void CQvxm4WApp::AttachToTreePane(framework::View* view)
{
    if (m_pMainFrame)
        m_pMainFrame->treePane().AttachView(view);
}

void CQvxm4WApp::ShowTreePane()
{
    if (m_pMainFrame)
        m_pMainFrame->ShowPaneOfOpenedFile(false);
}

void CQvxm4WApp::ShowStatusProgress(bool show, const std::string& caption)
{
    if (m_pMainFrame)
        m_pMainFrame->ShowStatusProgress(show, caption);
}

void CQvxm4WApp::ShowWaitMessage(bool show, const std::string& text)
{
    // The window lives from its show to its removal only, so that it never outlives its main window.
    if (!show) {
        m_waitMessage.reset();
        return;
    }
    if (!m_pMainFrame)
        return;
    if (!m_waitMessage)
        m_waitMessage = std::make_unique<CEditMsgDlg>(m_pMainFrame);
    m_waitMessage->ShowMessage(true, text);
}

void CQvxm4WApp::ShowContextHelpAt(int topic, int x, int y)
{
    if (m_pMainFrame)
        m_pMainFrame->ShowContextHelpAt(topic, x, y);
}

void CQvxm4WApp::ActivateChildDelayed(framework::ChildFrame* child)
{
    if (m_pMainFrame)
        m_pMainFrame->ActivateChildDelayed(child);
}

void CQvxm4WApp::AttachToMasterPane(framework::View* view)
{
    if (m_pMainFrame)
        m_pMainFrame->masterLedgerPane().AttachView(view);
}

bool CQvxm4WApp::IsMasterPaneVisible() const
{
    return m_pMainFrame && m_pMainFrame->masterPane()->isVisible();
}

void CQvxm4WApp::SetMasterPaneCaption(const std::string& caption)
{
    if (m_pMainFrame)
        m_pMainFrame->masterLedgerPane().SetCaption(caption);
}

void CQvxm4WApp::ShowMasterPaneTree(long listId)
{
    if (m_pMainFrame)
        m_pMainFrame->masterLedgerPane().ShowTree(listId);
}

void CQvxm4WApp::HideMasterPane()
{
    if (m_pMainFrame)
        m_pMainFrame->masterPane()->hide();
}

services::LedgerLineView* CQvxm4WApp::MasterPaneLineView() const
{
    return m_pMainFrame
               ? dynamic_cast<services::LedgerLineView*>(m_pMainFrame->masterLedgerPane().detailView())
               : nullptr;
}

services::InsertionTarget* CQvxm4WApp::ActiveInsertionTarget() const
{
    framework::ChildFrame* child = m_pMainFrame ? m_pMainFrame->commandFrame() : nullptr;
    return child ? dynamic_cast<services::InsertionTarget*>(child->GetActiveView()) : nullptr;
}

void CQvxm4WApp::ShowUnitLedgerForCell(const std::string& cellText)
{
    if (m_pMainFrame)
        m_pMainFrame->ShowUnitLedgerForCell(cellText);
}

void CQvxm4WApp::OnSettingsChanged()
{
    const settings::SysOptionData& option = m_settings.Sys().Option;
    CIMECont::SetSettings(option.ImeAutoCtrl == 1, option.ImeInpMode == 1);
    m_appFont = fontOf(m_settings.Sys().AppFont);
    if (m_wordLedger)
        m_wordLedger->RefreshColours(); // the screen colours are confirmed with the sheet
    if (m_pMainFrame)
        if (ledgers::UnitLedgerWindows* ledger = m_pMainFrame->unitLedger())
            ledger->ColoursChanged(); // the screen colours may have changed with the settings
    // The company texts may have changed with the settings: the covers show them again.
    for (const services::CWindowMap* e : m_windowMap.AllWindows())
        if (e->key.kind == services::WindowKind::Cover && e->frame)
            framework::postMessage(e->frame.data(), services::CoverWindow::kSettingsChangedMessage, 0, 0);
}

void CQvxm4WApp::markModified(const std::string& dbPath)
{
    m_modifiedFlags.raise(dbPath);
}

void CQvxm4WApp::sendToFileFrames(const std::string& dbPath, const EstUpdateData& notice)
{
    for (const services::CWindowMap* e : m_windowMap.WindowsOfFile(dbPath))
        if (e->frame)
            framework::sendMessage(e->frame.data(), services::WindowMap::kUpdateMessage, 0, 0,
                                   EstUpdateData(notice));
}

} // namespace app
