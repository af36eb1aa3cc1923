// Start-up, exit, opening files through work copies, the crash-recovery offer and a second instance.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/core/StartupCommandLine.h"
#include "app/tests/LaterStart.h"
#include "data/CaptionSetSource.h"
#include "data/EstSettingsFile.h"
#include "data/FixedPrinterCatalog.h"
#include "data/PrinterState.h"
#include "data/SeedFiles.h"
#include "framework/DocTemplate.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/db/Database.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeDoc.h"
#include "widgets/edit/IMECont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWizard>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using framework::IDOK;
using framework::IDYES;

class StartupTest : public ::testing::Test
{
protected:
    StartupTest() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}

    // A new application on the test's folders (the same folders for every application of a test).
    std::unique_ptr<app::CQvxm4WApp> makeApp(std::filesystem::path table = {})
    {
        app::CQvxm4WApp::Environment env;
        env.executable = QCoreApplication::applicationFilePath().toStdString();
        env.paths.dataFolder = m_dir.file("data");
        env.paths.workFolder = m_dir.file("data") / "TEMP" / "user";
        env.registryFolder = m_dir.file("config");
        env.secretKeyFile = m_dir.file("config") / "secret.key";
        if (!m_documentsByDefault)
            env.folderRoot = m_dir.file("home");
        env.openFileTable = table.empty() ? m_dir.file("run") / "open-estimates" : table;
        env.prompter = &m_prompter;
        env.printerCatalog = &m_printers;
        env.startInstance = [this](const std::string& arg) {
            m_started.push_back(arg);
            return true;
        };
        env.terminate = [this](int code) { m_terminated = code; };
        env.confirmExit = [](bool& saveState) {
            saveState = false;
            return true;
        };
        return std::make_unique<app::CQvxm4WApp>(std::move(env));
    }

    // Answers the one note of a first start, the request to check the settings (the shared
    // databases are made from their seeds without a note then).
    void answerFirstStart() { m_prompter.answer(IDOK); }

    std::string makeEstimate(const std::string& name)
    {
        const auto path = m_dir.file(name);
        testsupport::BuildEstimate(path, "W 仮設工事\n  L 足場 q=10 p=1200\n");
        return path.string();
    }

    // What the first start leaves once it has ended: the profile and the shared databases.
    void firstStartEnded()
    {
        auto first = makeApp();
        answerFirstStart();
        ASSERT_TRUE(first->InitInstance({}));
        closeMainFrame(*first);
    }

    // Another running instance that holds file, with workPath as its work copy (it says "got <message>"
    // for each message it hears).
    void startHolder(QProcess& peer, const std::string& file, const std::string& workPath)
    {
        peer.start(QVX_INSTANCES_PEER,
                   {QString::fromStdString((m_dir.file("run") / "open-estimates").string()),
                    QString::fromStdString(file), QString::fromStdString(workPath)});
        ASSERT_TRUE(peer.waitForStarted(10000));
        ASSERT_TRUE(peer.waitForReadyRead(10000));
        ASSERT_EQ(peer.readLine().trimmed(), "ready 0");
    }

    static void closeMainFrame(app::CQvxm4WApp& app)
    {
        ASSERT_TRUE(app.GetMainFrame());
        EXPECT_TRUE(app.GetMainFrame()->close());
        QApplication::processEvents();
        app.ExitInstance();
    }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::vector<std::string> m_started;
    int m_terminated = -1;
    bool m_documentsByDefault = false; // the estimate folders under the user's own documents folder
};

TEST_F(StartupTest, AFreshProfileIsSeededAndASecondStartReadsIt)
{
    {
        auto app = makeApp();
        answerFirstStart();
        // The settings sheet binds itself to the main window's command once the window exists.
        int settingsShown = 0;
        app->ShowSplash = [&] {
            app->GetMainFrame()->ProvideCommand(app::IDM_SYSTEMSET, [&] {
                EXPECT_EQ(m_prompter.shown().size(), 1u); // after the request to check the settings
                ++settingsShown;
            });
        };
        ASSERT_TRUE(app->InitInstance({}));
        EXPECT_EQ(settingsShown, 1);
        // Set up: a shared database lost from now on is told, as in every later session.
        EXPECT_FALSE(app->isFirstRun());
        EXPECT_EQ(m_prompter.shown().back().text, "システム設定を行ってください。");
        EXPECT_EQ(m_prompter.shown().back().caption, "初期設定");
        EXPECT_EQ(m_prompter.shown().size(), 1u);
        EXPECT_EQ(app->profile().GetProfileInt("SYSTEMDATA", "Init", 0), 1);
        EXPECT_EQ(app->profile().GetProfileInt("SYSTEMDATA", "MRUMAX", -1), 5); // from KrelInit.Reg
        EXPECT_TRUE(std::filesystem::exists(m_dir.file("data") / "CorpName.mdb"));
        EXPECT_TRUE(std::filesystem::exists(m_dir.file("data") / "Printer.mdb"));
        EXPECT_EQ(app->templates().templates().size(), 8u);
        EXPECT_TRUE(app->GetMainFrame()->isVisible());
        app->settings().Modify(
            [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.MruMax = 7; });
        closeMainFrame(*app);
    }
    const std::size_t shownBefore = m_prompter.shown().size();
    auto again = makeApp();
    int settingsShown = 0;
    again->ShowSplash = [&] {
        again->GetMainFrame()->ProvideCommand(app::IDM_SYSTEMSET, [&] { ++settingsShown; });
    };
    ASSERT_TRUE(again->InitInstance({}));
    EXPECT_EQ(settingsShown, 0); // only the first run asks
    EXPECT_FALSE(again->isFirstRun());
    EXPECT_EQ(m_prompter.shown().size(), shownBefore);   // no note, no first-run request
    EXPECT_EQ(again->settings().Sys().Option.MruMax, 7); // saved at the first exit
    EXPECT_EQ(again->fileLists().recentFileList().size(), 7);
    closeMainFrame(*again);
}

// The first start makes every shared database the program ships, also the ones it opens only later
// (the CSV export's Cnvfrm.mdb): a later start finds them without a word. One lost after the first
// start is made again from its seed, and the user is told the earlier settings are gone.
TEST_F(StartupTest, TheFirstStartMakesEverySharedDatabaseSoNoneIsReportedLostLater)
{
    const std::filesystem::path data = m_dir.file("data");
    {
        auto app = makeApp();
        answerFirstStart();
        ASSERT_TRUE(app->InitInstance({}));
        for (const char* name : {"CorpName.mdb", "Printer.mdb", "FormMst.mdb", "Koumoku.mdb", "Cnvfrm.mdb",
                                 "TaniE1.mdb", "StrE1.mdb"})
            EXPECT_TRUE(std::filesystem::is_regular_file(data / name)) << name;
        closeMainFrame(*app);
    }
    const std::size_t shownBefore = m_prompter.shown().size();
    auto again = makeApp();
    ASSERT_TRUE(again->InitInstance({}));
    // What the first CSV export of this start does.
    EXPECT_TRUE(estdata::EnsureSharedDatabase(*again, data / "Cnvfrm.mdb", "Cnvfrm.sql"));
    EXPECT_EQ(m_prompter.shown().size(), shownBefore);

    std::filesystem::remove(data / "Cnvfrm.mdb");
    m_prompter.answer(IDOK);
    EXPECT_TRUE(estdata::EnsureSharedDatabase(*again, data / "Cnvfrm.mdb", "Cnvfrm.sql"));
    ASSERT_EQ(m_prompter.shown().size(), shownBefore + 1);
    EXPECT_EQ(m_prompter.shown().back().text,
              "Cnvfrm.mdbが見つからなかったため、初期状態のCnvfrm.mdbを作成しました。\n"
              "以前の設定は引き継がれていません。");
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "Cnvfrm.mdb"));
    closeMainFrame(*again);
}

// A shared database lost after the first start is made again from its seed by the next start (Cnvfrm.mdb
// by the first CSV export, above): the user is told the earlier settings are gone, and the program starts.
TEST_F(StartupTest, ASharedDatabaseLostAfterTheFirstStartIsMadeAgainAndTheProgramStarts)
{
    const std::filesystem::path data = m_dir.file("data");
    {
        auto app = makeApp();
        answerFirstStart();
        ASSERT_TRUE(app->InitInstance({}));
        closeMainFrame(*app);
    }
    for (const std::string name : {"FormMst.mdb", "Koumoku.mdb", "CorpName.mdb", "Printer.mdb"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(data / name);
        const std::size_t shownBefore = m_prompter.shown().size();
        m_prompter.answer(IDOK);
        auto again = makeApp();
        ASSERT_TRUE(again->InitInstance({}));
        ASSERT_EQ(m_prompter.shown().size(), shownBefore + 1);
        EXPECT_EQ(m_prompter.shown().back().text, name + "が見つからなかったため、初期状態の" + name +
                                                      "を作成しました。\n以前の設定は引き継がれていません。");
        EXPECT_TRUE(std::filesystem::is_regular_file(data / name));
        EXPECT_TRUE(again->GetMainFrame()->isVisible());
        closeMainFrame(*again);
    }
}

TEST_F(StartupTest, WithoutADefaultPrinterTheUserLearnsWhatToDoHereAndTheProgramStarts)
{
    m_printers.m_installed = false;
    auto app = makeApp();
    m_prompter.answer({IDOK, IDOK}); // the printer note, then the request to check the settings
    ASSERT_TRUE(app->InitInstance({}));
    const auto& shown = m_prompter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, estdata::kNoDefaultPrinterText);
    EXPECT_EQ(shown[0].flags, framework::MB_ICONINFORMATION);
    EXPECT_NE(shown[0].text.find("CUPS"), std::string::npos);
    EXPECT_EQ(shown[0].text.find("ｽﾀｰﾄ"), std::string::npos); // no Windows start menu here
    EXPECT_TRUE(app->GetMainFrame()->isVisible());
    closeMainFrame(*app);
}

// A new user without a printer reads the note at the start; the first start's settings sheet, turned
// to its print page and left with OK, does not tell it again (in other words).
TEST_F(StartupTest, WithoutADefaultPrinterTheNoteComesOncePerStart)
{
    m_printers.m_installed = false;
    auto app = makeApp();
    m_prompter.answer({IDOK, IDOK}); // the printer note, then the request to check the settings
    ASSERT_TRUE(app->InitInstance({}));
    auto* sheet = ledgers::FindOpenSheet(*app->GetMainFrame());
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(4).center());
    ASSERT_EQ(sheet->stack()->currentIndex(), 4);
    QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {}, sheet->tabBar()->tabRect(5).center());
    ASSERT_EQ(sheet->stack()->currentIndex(), 5); // the print page may be left without a printer
    QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    testsupport::WaitUntil([&] { return !ledgers::FindOpenSheet(*app->GetMainFrame()); });
    EXPECT_FALSE(ledgers::FindOpenSheet(*app->GetMainFrame()));
    const auto& shown = m_prompter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, estdata::kNoDefaultPrinterText);
    EXPECT_EQ(shown[1].text, "システム設定を行ってください。");
    closeMainFrame(*app);
}

// The default estimate and master folders lie in the user's documents folder and are made only when
// a dialog first needs one: a start creates nothing in the home folder.
TEST_F(StartupTest, TheDefaultFoldersAreInDocumentsAndMadeByTheFirstDialog)
{
    m_documentsByDefault = true;
    const std::filesystem::path home = QDir::homePath().toStdString();
    const std::filesystem::path documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    // The test program's own home: the folders an earlier run of this test made there (a repeated run
    // keeps the home) go first.
    for (const char* name : {"見積書", "原本"})
        std::filesystem::remove_all(documents / name);
    auto app = makeApp();
    answerFirstStart();
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_EQ(app->settings().Sys().DefaultPath, (documents / "見積書").string());
    EXPECT_EQ(app->settings().Sys().DefaultMatPath, (documents / "原本").string());
    for (const char* name : {"見積書", "原本"}) {
        EXPECT_FALSE(std::filesystem::exists(home / name)) << name;
        EXPECT_FALSE(std::filesystem::exists(documents / name)) << name;
    }

    // The open dialog of estimates starts in the estimate folder, which it makes.
    bool folderThere = false;
    QString shownFolder;
    {
        testsupport::ModalDialogs dialogs;
        dialogs.then<QDialog>([](QDialog* kindChoice) { kindChoice->accept(); }); // 見積書
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            shownFolder = dialog->directory().absolutePath();
            folderThere = std::filesystem::is_directory(documents / "見積書");
            dialog->reject();
        });
        app->GetMainFrame()->actions().action(app::ID_FILE_OPEN_MENU)->trigger();
    }
    EXPECT_TRUE(folderThere);
    EXPECT_EQ(shownFolder.toStdString(), (documents / "見積書").string());
    EXPECT_FALSE(std::filesystem::exists(documents / "原本"));
    closeMainFrame(*app);
}

TEST_F(StartupTest, AnEstimateOpensThroughAWorkCopyAndSavesBack)
{
    const std::string file = makeEstimate("見積 A.QV1");
    auto app = makeApp();
    answerFirstStart();
    ASSERT_TRUE(app->InitInstance({file}));

    auto docs = app->m_pTreeTemplate->documents();
    ASSERT_EQ(docs.size(), 1u);
    auto* doc = dynamic_cast<CEstTreeDoc*>(docs.front());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->shownPath(), file);
    EXPECT_EQ(doc->GetTitle(), " []:テスト見積"); // the estimate's code and name
    const std::string work = doc->workPath();
    EXPECT_EQ(std::filesystem::path(work).parent_path(), m_dir.file("data") / "TEMP" / "user");
    EXPECT_NE(work, file);
    ASSERT_TRUE(app->fileLists().FindOpenFile(file));
    EXPECT_EQ(app->fileLists().FindOpenFile(file)->pid, ::getpid());
    EXPECT_EQ(app->fileLists().FindOpenFile(file)->workPath, work);
    ASSERT_TRUE(app->windowMap().FindWindowEntry(work, services::WindowKey::Tree()));
    EXPECT_EQ(app->fileLists().RecentFileEntries(), std::vector<std::string>{file});
    std::error_code ec;
    EXPECT_EQ(settings::CrashRecoveryList(m_dir.file("data") / "TEMP" / "user").Entries(ec),
              std::vector<std::string>{work});

    // Opening the same file again only brings this instance to the front (nothing to report); another
    // file starts an instance.
    EXPECT_EQ(app->openRoad().Open(file, files::FileOpener::UserOpen()), files::OpenOutcome::HeldElsewhere);
    EXPECT_EQ(app->m_pTreeTemplate->documents().size(), 1u);
    const std::string other = makeEstimate("B.QV1");
    EXPECT_EQ(app->openRoad().Open(other, files::FileOpener::UserOpen()), files::OpenOutcome::HandedOn);
    EXPECT_EQ(m_started, std::vector<std::string>{other});

    // A change in the work copy reaches the user's file only when saved.
    doc->database()->execute("CREATE TABLE Probe(x INTEGER)");
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(platform::db::Database::open(file)->tableExists("Probe"));

    closeMainFrame(*app);
    EXPECT_FALSE(app->fileLists().FindOpenFile(file));
    EXPECT_TRUE(settings::CrashRecoveryList(m_dir.file("data") / "TEMP" / "user").Entries(ec).empty());
}

// What a file manager's double-click on a file that does not open does: one message that says what is
// wrong, then a clean end of the instance, with nothing left behind.
// A reduced-edition estimate given on the command line is not opened as it is: the user is offered
// its conversion into a new estimate (declined here), and the program starts without a file.
TEST_F(StartupTest, AReducedEditionFileOnTheCommandLineIsOfferedForConversion)
{
    const std::string file = makeEstimate("軽い版.QVL");
    auto app = makeApp();
    m_prompter.answer(framework::IDCANCEL); // "ライト版の見積書が選択されました。…"
    answerFirstStart();
    ASSERT_TRUE(app->InitInstance({file}));
    ASSERT_GE(m_prompter.shown().size(), 1u);
    EXPECT_EQ(m_prompter.shown()[0].caption, "ファイル変換");
    EXPECT_TRUE(app->m_pTreeTemplate->documents().empty());
    closeMainFrame(*app);
}

TEST_F(StartupTest, AFailedCommandLineOpenShowsOneTrueMessageAndEndsCleanly)
{
    const auto text = m_dir.file("text.QV1");
    std::ofstream(text) << "no database";
    const auto empty = m_dir.file("empty.QV1");
    std::ofstream{empty};
    const auto damaged = m_dir.file("damaged.QV1");
    estdata::CreateFromSeed(damaged, "EstData.sql");
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        const std::string garbage(4000, '\x5a');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const auto otherDatabase = m_dir.file("other.QV1");
    platform::db::Database::createFromSeed(otherDatabase, "CREATE TABLE Notes(x TEXT);");
    const auto folder = m_dir.file("folder.QV1");
    std::filesystem::create_directories(folder);
    const auto missing = m_dir.file("missing.QV1");
    const std::string notFoundTail =
        "]が見つかりませんでした\n削除されたか、別の場所に移動された可能性があります--";

    const struct
    {
        std::filesystem::path file;
        std::string message; // the one message, "" for the not-found one
        unsigned icon;
    } cases[] = {
        {text, "\n見積書ファイルではありません。", framework::MB_ICONWARNING},
        {empty, "\n空のファイルです。", framework::MB_ICONWARNING},
        {damaged, "\nファイルが壊れています。", framework::MB_ICONWARNING},
        {otherDatabase, "\n見積書ファイルではありません。", framework::MB_ICONWARNING},
        {folder, "", framework::MB_ICONERROR},
        {missing, "", framework::MB_ICONERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        auto app = makeApp(); // a first start: it ends before the request to check the settings
        const std::size_t before = m_prompter.shown().size();
        m_prompter.answer(IDOK);
        EXPECT_FALSE(app->InitInstance({c.file.string()}));
        ASSERT_EQ(m_prompter.shown().size(), before + 1);
        const auto& shown = m_prompter.shown().back();
        if (c.message.empty())
            EXPECT_EQ(shown.text, "ファイル[" + c.file.string() + notFoundTail);
        else
            EXPECT_EQ(shown.text, "エラーのため[" + c.file.string() + "]が開けませんでした。" + c.message);
        EXPECT_EQ(shown.flags & framework::MB_ICONMASK, c.icon);
        EXPECT_EQ(app->StartupExitCode(), 1);
        EXPECT_FALSE(app->fileLists().FindOpenFile(c.file.string()));
        std::error_code ec;
        EXPECT_TRUE(settings::CrashRecoveryList(m_dir.file("data") / "TEMP" / "user").Entries(ec).empty());
        for (const auto& e : std::filesystem::directory_iterator(m_dir.file("data") / "TEMP" / "user"))
            EXPECT_NE(e.path().extension(), ".QV1") << e.path(); // no work copy left behind
        app->ExitInstance();
    }
}

// The names a user types: a relative name that begins with '-' is a switch, which is reported and
// left out; after "--" (as Qvxm5W passes a name) or as "./-x.QV1" it opens. A name that ends in a
// quote is that name, not the file without the quote.
TEST_F(StartupTest, AnUnknownSwitchIsReportedAndEveryNameOpensAsGiven)
{
    const std::string file = makeEstimate("-x.QV1");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
    {
        auto app = makeApp();
        m_prompter.answer(IDOK); // the switch
        answerFirstStart();
        ASSERT_TRUE(app->InitInstance({"-x.QV1"}));
        ASSERT_GE(m_prompter.shown().size(), 1u);
        EXPECT_EQ(m_prompter.shown()[0].text, app::StartupCommandLine::Parse({"-x.QV1"}).UnknownSwitchText());
        EXPECT_EQ(m_prompter.shown()[0].flags & framework::MB_ICONMASK, framework::MB_ICONEXCLAMATION);
        EXPECT_TRUE(app->m_pTreeTemplate->documents().empty());
        closeMainFrame(*app);
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--", "-x.QV1"}, std::vector<std::string>{"./-x.QV1"}}) {
        SCOPED_TRACE(args.back());
        auto app = makeApp();
        const std::size_t shown = m_prompter.shown().size();
        ASSERT_TRUE(app->InitInstance(args));
        EXPECT_EQ(m_prompter.shown().size(), shown);
        ASSERT_EQ(app->m_pTreeTemplate->documents().size(), 1u);
        auto* doc = dynamic_cast<CEstTreeDoc*>(app->m_pTreeTemplate->documents().front());
        ASSERT_TRUE(doc);
        EXPECT_TRUE(std::filesystem::equivalent(doc->shownPath(), file));
        closeMainFrame(*app);
    }
    {
        auto app = makeApp();
        m_prompter.answer(IDOK);
        EXPECT_FALSE(app->InitInstance({file + "\""}));
        EXPECT_EQ(m_prompter.shown().back().text,
                  "ファイル[" + file +
                      "\"]が見つかりませんでした\n削除されたか、別の場所に移動された可能性があります--");
        EXPECT_TRUE(app->m_pTreeTemplate->documents().empty());
        app->ExitInstance();
    }
    std::filesystem::current_path(before);
}

// The column captions a file names, as the settings load asks for them.
struct OneCaptionSet : estdata::CaptionSetSource
{
    void OpenFile() override {}
    int RestoreFile() override { return 0; }
    std::optional<estdata::CaptionSet> FindSet(const std::string& name) override
    {
        return name == m_set.name ? std::optional(m_set) : std::nullopt;
    }
    std::optional<estdata::CaptionSet> FirstSet() override { return m_set; }
    void Close() override {}

    estdata::CaptionSet m_set{"標準項目(変更削除不可)",
                              {"No.", "名称", "摘要", "数量", "単位", "単価", "金額", "備考"}};
};

// A new estimate or master made from the template carries the live per-file settings and its print
// row, so it reads back as any file does. The live company setting of a new profile is the standard
// one, so the master's tree (in a window of its own, which checks the file's company setting) finds
// it: no note, and the new file comes up unchanged, as a new estimate does.
TEST_F(StartupTest, ANewFileFromTheTemplateCarriesTheLiveSettings)
{
    const struct
    {
        const char* marker;
        const char* printRow;
        bool ownWindow;
    } cases[] = {{"NEW_MAKE_EST_FILE.QV1_DMY", "見積書", false}, {"new_make_mst_file.qv1_dmy", "原本", true}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        auto app = makeApp();
        // Nothing is shown but the first start's request to check the settings.
        const std::size_t shownAfterStart = m_prompter.shown().size() + (first ? 1 : 0);
        if (first)
            answerFirstStart();
        first = false;
        // The new instance makes the file through the wizard, here with its defaults.
        testsupport::ModalDialogs dialogs;
        dialogs.then<QWizard>([](QWizard* wizard) {
            wizard->next();
            wizard->next();
            wizard->button(QWizard::FinishButton)->click();
        });
        ASSERT_TRUE(app->InitInstance({c.marker}));
        auto docs = app->m_pTreeTemplate->documents();
        ASSERT_EQ(docs.size(), 1u);
        auto* doc = dynamic_cast<CEstTreeDoc*>(docs.front());
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->openContext().inPane, !c.ownWindow);
        const std::string path = doc->workPath();
        // Nothing the opening posted may mark the estimate changed.
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
        EXPECT_FALSE(app->modifiedFlags().isModified(path));
        EXPECT_EQ(m_prompter.shown().size(), shownAfterStart);

        const settings::EstSetData& live = app->settings().Sys().Est;
        settings::EstSetData read = live;
        read.Suryo.Len = live.Suryo.Len + 1; // must come back from the file
        read.TRound[3].Round = live.TRound[3].Round + 1;
        read.PrintParam.PageNo = live.PrintParam.PageNo + 1;
        OneCaptionSet captions;
        ASSERT_EQ(estdata::LoadEstSettings(*app, path, &read, captions, nullptr), 1);
        EXPECT_TRUE(read.Suryo == live.Suryo);
        EXPECT_TRUE(read.TRound == live.TRound);
        EXPECT_TRUE(read.PrintParam == live.PrintParam);
        EXPECT_EQ(live.CorpName, "標準社名(削除不可)");
        EXPECT_EQ(read.CorpName, live.CorpName);
        EXPECT_EQ(read.Tax, live.Tax);
        const auto db = platform::db::Database::open(path);
        EXPECT_EQ(db->queryValue("SELECT count(*) FROM EstData")->toInt64(), 1);
        EXPECT_EQ(db->queryValue("SELECT count(*) FROM AtMarume")->toInt64(), 16);
        EXPECT_EQ(db->queryValue("SELECT count(*) FROM PrintData WHERE Name = ?1", {std::string(c.printRow)})
                      ->toInt64(),
                  1);
        closeMainFrame(*app);
    }
}

// A new instance started for a new file (File New while this one shows an estimate) shows its main
// window and, in front of it with the focus, the wizard the user asked for: keys typed next go into
// a window the user sees.
TEST_F(StartupTest, ANewInstanceForANewFileShowsItsWizardInFrontWithTheFocus)
{
    auto app = makeApp();
    answerFirstStart();
    testsupport::ModalDialogs dialogs;
    bool mainShown = false;
    bool wizardActive = false;
    bool focusInWizard = false;
    dialogs.then<QWizard>([&](QWizard* wizard) {
        mainShown = app->GetMainFrame() && app->GetMainFrame()->isVisible();
        wizardActive = QTest::qWaitFor([wizard] { return QApplication::activeWindow() == wizard; }, 2000);
        focusInWizard = QApplication::focusWidget() && wizard->isAncestorOf(QApplication::focusWidget());
        wizard->reject();
    });
    app->InitInstance({"NEW_MAKE_EST_FILE.QV1_DMY"});
    ASSERT_TRUE(dialogs.done());
    EXPECT_TRUE(mainShown) << "the wizard stands over the program's main window";
    EXPECT_TRUE(wizardActive);
    EXPECT_TRUE(focusInWizard);
    closeMainFrame(*app);
}

// Alt+F, M (原本の新規作成) while an estimate is shown starts another instance for the new master. Esc in
// that instance's wizard ends it: it leaves no window behind, shows nothing more (not the note of a
// desktop without a printer, which a start shows once the command line is done), makes no file and
// ends with status 0.
TEST_F(StartupTest, TheInstanceStartedForANewMasterEndsWhenItsWizardIsCancelled)
{
    firstStartEnded();
    const std::string estimate = makeEstimate("本社 改修.QV1");
    {
        auto first = makeApp();
        ASSERT_TRUE(first->InitInstance({estimate}));
        app::CMainFrame* frame = first->GetMainFrame();
        ASSERT_TRUE(frame);
        frame->resize(900, 600);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        testsupport::TypeMenuKeys(*frame, Qt::Key_F, {Qt::Key_M});
        ASSERT_EQ(m_started, std::vector<std::string>{"NEW_MAKE_MST_FILE.QV1_DMY"});
        closeMainFrame(*first);
    }
    // The instance that asked holds its estimate meanwhile (a peer process stands in for it), so the
    // new one shows no splash.
    QProcess peer;
    ASSERT_NO_FATAL_FAILURE(startHolder(peer, estimate, "w"));

    m_printers.m_installed = false; // a start would show its note once the command line is done
    const std::size_t shownBefore = m_prompter.shown().size();
    auto second = makeApp();
    testsupport::ModalDialogs dialogs;
    dialogs.then<QWizard>([](QWizard* wizard) {
        ASSERT_TRUE(QTest::qWaitFor([wizard] { return QApplication::activeWindow() == wizard; }));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == wizard ? focus : wizard, Qt::Key_Escape);
    });
    EXPECT_FALSE(second->InitInstance({m_started.front()}));
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(second->StartupExitCode(), 0);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className() << " \""
                                          << window->windowTitle().toStdString() << "\" is left";
    EXPECT_EQ(m_prompter.shown().size(), shownBefore);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.file("data") / "TEMP" / "user", ec))
        EXPECT_NE(entry.path().extension(), ".QM2") << entry.path();
    second->ExitInstance();
    peer.kill();
    peer.waitForFinished(10000);
}

// The input fields switch the input method as the settings say, from the start and as soon as a
// window changed the settings; the application font follows the same way.
TEST_F(StartupTest, InputMethodSettingsAndTheFontReachTheFieldsAtStartAndOnChange)
{
    auto app = makeApp();
    app->profile().WriteProfileInt("SYSTEMDATA", "Init", 1);
    InstallFormDatabase(m_dir.file("data"));
    app->profile().WriteProfileInt("SYSTEMDATA", "IME_AUTOCTRL", 1);
    app->profile().WriteProfileInt("SYSTEMDATA", "IME_INPMODE", 1);
    CIMECont::SetSettings(false, false);
    m_prompter.answer({IDOK, IDOK}); // the shared databases made from their seeds
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_TRUE(CIMECont::AutoControl());
    EXPECT_TRUE(CIMECont::RomanInput());

    const QFont& windowsFont = app->windowServices().appFont;
    app->settings().Modify([](settings::SysSetData& s, settings::ProgramWideSettings&) {
        s.Option.ImeAutoCtrl = 0;
        s.AppFont.height = -23;
    });
    app->windowServices().settingsChanged.OnSettingsChanged(); // what the settings sheet does on OK
    EXPECT_FALSE(CIMECont::AutoControl());
    EXPECT_EQ(windowsFont.pixelSize(), 23);
    closeMainFrame(*app);
    CIMECont::SetSettings(false, false);
}

TEST_F(StartupTest, TheUndoDatabaseLivesAsLongAsTheMainWindow)
{
    const auto workFolder =
        settings::AppPaths::WorkFolderOf(m_dir.file("data"), settings::AppPaths::SafeUserName());
    const auto undoFiles = [&] {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(workFolder, ec))
            if (e.path().filename().string().ends_with("UnDoDt.$$$"))
                found.push_back(e.path());
        return found;
    };
    auto app = makeApp();
    answerFirstStart();
    ASSERT_TRUE(app->InitInstance({}));
    ASSERT_TRUE(app->editBuffers().undoBuf());
    EXPECT_EQ(&app->GetMainFrame()->undoBuf(), app->editBuffers().undoBuf());
    EXPECT_EQ(undoFiles().size(), 1u);
    closeMainFrame(*app);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app->GetMainFrame());
    EXPECT_FALSE(app->editBuffers().undoBuf());
    EXPECT_TRUE(undoFiles().empty());
}

TEST_F(StartupTest, WithoutAnUndoDatabaseTheStartEndsCleanlyAndRefused)
{
    std::filesystem::create_directories(m_dir.file("data"));
    std::ofstream(m_dir.file("data") / "TEMP") << "a file where the work folders belong";
    const std::string file = makeEstimate("A.QV1");
    auto app = makeApp();
    m_prompter.answer({IDOK, IDOK}); // the undo store's note, then the start-up's
    EXPECT_FALSE(app->InitInstance({file}));
    const auto& shown = m_prompter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back().text, "[EstData.mdb]が無いので起動できません。");
    EXPECT_EQ(shown.back().caption, "Quovex ライト版");
    EXPECT_EQ(shown.back().flags, framework::MB_ICONSTOP);
    EXPECT_FALSE(app->GetMainFrame());
    EXPECT_EQ(m_terminated, -1); // an ordinary end, not a fatal stop
    EXPECT_EQ(app->StartupExitCode(), 1);
    EXPECT_FALSE(app->fileLists().FindOpenFile(file));
    EXPECT_EQ(platform::OpenFileTable(m_dir.file("run") / "open-estimates").count(), 0);
    std::error_code ec;
    EXPECT_TRUE(settings::CrashRecoveryList(m_dir.file("data") / "TEMP" / "user").Entries(ec).empty());
    app->ExitInstance();
}

TEST_F(StartupTest, TheCrashRecoveryOfferReopensLeftWorkCopiesInNewInstances)
{
    // What a crashed instance leaves: a work copy in the crash-recovery list that nobody holds.
    ASSERT_NO_FATAL_FAILURE(firstStartEnded());
    const auto workFolder = m_dir.file("data") / "TEMP" / "user";
    const std::string left = (workFolder / "5f_1_0_A.QV1").string();
    testsupport::BuildEstimate(left, "W 仮設工事\n  L 足場 q=10 p=1200\n");
    settings::CrashRecoveryList list(workFolder);
    ASSERT_FALSE(list.Add(left));

    auto app = makeApp();
    m_prompter.answer(IDYES);
    EXPECT_FALSE(app->InitInstance({})); // this instance hands the files to new ones and ends
    EXPECT_EQ(app->StartupExitCode(), 0);
    EXPECT_EQ(m_prompter.shown().back().caption, "データの復元");
    EXPECT_EQ(m_started, std::vector<std::string>{"ERR_FILE_OPEN_FILE.QV1_DMY" + left});
    std::error_code ec;
    EXPECT_TRUE(list.Entries(ec).empty());
    app->ExitInstance();
    app.reset();

    // The instance started for the entry opens the work copy itself, marked modified, offering nothing.
    auto reopened = makeApp();
    ASSERT_TRUE(reopened->InitInstance({m_started.front()}));
    auto* doc = dynamic_cast<CEstTreeDoc*>(reopened->m_pTreeTemplate->documents().front());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->workPath(), left);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(list.Entries(ec), std::vector<std::string>{left});

    // A fatal stop takes this instance out of the shared table and ends the process; the work copy
    // stays on the list, so the next start offers it again.
    m_prompter.answer(IDOK);
    reopened->FatalExit("テスト");
    EXPECT_EQ(m_prompter.shown().back().text, "致命的エラー\nテスト\n強制終了します。");
    EXPECT_EQ(m_terminated, 3);
    EXPECT_FALSE(reopened->fileLists().FindOpenFile(left));
    EXPECT_EQ(list.Entries(ec), std::vector<std::string>{left});

    auto later = makeApp();
    m_prompter.answer(framework::IDNO);
    const std::size_t shownBefore = m_prompter.shown().size();
    ASSERT_TRUE(later->InitInstance({}));
    ASSERT_GT(m_prompter.shown().size(), shownBefore);
    EXPECT_EQ(m_prompter.shown()[shownBefore].caption, "データの復元");
    closeMainFrame(*later);
    later->ExitInstance();
    doc->SetModifiedFlag(false);
}

TEST_F(StartupTest, AFileHeldByAnotherInstanceIsActivatedThereAndAFullTableRefusesTheStart)
{
    ASSERT_NO_FATAL_FAILURE(firstStartEnded());
    const std::string file = makeEstimate("held.QV1");
    QProcess peer;
    ASSERT_NO_FATAL_FAILURE(startHolder(peer, file, "w"));

    auto app = makeApp();
    const std::size_t shownBefore = m_prompter.shown().size();
    EXPECT_FALSE(app->InitInstance({file})); // no message: the other instance shows the file
    EXPECT_EQ(m_prompter.shown().size(), shownBefore);
    EXPECT_EQ(app->StartupExitCode(), 0); // handed on, not refused
    while (!peer.canReadLine())
        ASSERT_TRUE(peer.waitForReadyRead(10000));
    EXPECT_EQ(peer.readLine().trimmed(), "got front");
    EXPECT_EQ(app->openRoad().Open(file, files::FileOpener::UserOpen()), files::OpenOutcome::HeldElsewhere);
    while (!peer.canReadLine())
        ASSERT_TRUE(peer.waitForReadyRead(10000));
    EXPECT_EQ(peer.readLine().trimmed(), "got front");
    app->ExitInstance();
    app.reset();
    peer.kill();
    peer.waitForFinished(10000);

    platform::OpenFileTable full(m_dir.file("run") / "open-estimates");
    for (int i = 0; i < platform::OpenFileTable::kMaxEntries; ++i)
        ASSERT_EQ(full.registerFile("/nowhere/" + std::to_string(i) + ".QV1", "w"),
                  platform::OpenFileTable::RegisterResult::Registered);
    auto refused = makeApp();
    m_prompter.answer(IDOK);
    EXPECT_FALSE(refused->InitInstance({}));
    EXPECT_EQ(m_prompter.shown().back().text, "これ以上ファイルを開けません");
    EXPECT_EQ(refused->StartupExitCode(), 1);
    full.unregisterAll();
}

// Another instance, started without QProcess so that nothing reaps it: it registers file with work in
// the table, then listens until it is killed. Its PID, once it has registered (0 when it could not).
pid_t StartUnreapedHolder(const std::filesystem::path& table, const std::string& file,
                          const std::string& work)
{
    int out[2];
    if (::pipe(out) != 0)
        return 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(QVX_INSTANCES_PEER, QVX_INSTANCES_PEER, table.c_str(), file.c_str(), work.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    return line == "ready 0" ? pid : 0;
}

// The instance that held the file was killed a moment ago and its parent has not reaped it yet (it
// still answers kill(pid, 0)): the start takes it for what it is, an instance that crashed. Its left
// work copy is offered back as after any crash, and the file opens here.
TEST_F(StartupTest, AFileWhoseHolderWasKilledAndNotReapedOpensAsAfterACrash)
{
    ASSERT_NO_FATAL_FAILURE(firstStartEnded());
    const std::string file = makeEstimate("held.QV1");
    const auto workFolder = m_dir.file("data") / "TEMP" / "user";
    const std::string left = (workFolder / "5f_1_0_held.QV1").string();
    testsupport::BuildEstimate(left, "W 仮設工事\n  L 足場 q=10 p=1200\n");
    settings::CrashRecoveryList list(workFolder);
    ASSERT_FALSE(list.Add(left));
    const pid_t holder = StartUnreapedHolder(m_dir.file("run") / "open-estimates", file, left);
    ASSERT_GT(holder, 0);
    ASSERT_EQ(::kill(holder, SIGKILL), 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(holder), &info, WEXITED | WNOWAIT), 0); // ended, not reaped
    ASSERT_EQ(::kill(holder, 0), 0);

    auto app = makeApp();
    m_prompter.answer(IDYES);
    const std::size_t shownBefore = m_prompter.shown().size();
    EXPECT_TRUE(app->InitInstance({file}));
    ASSERT_EQ(m_prompter.shown().size(), shownBefore + 1);
    EXPECT_EQ(m_prompter.shown().back().caption, "データの復元");
    EXPECT_EQ(m_started, std::vector<std::string>{"ERR_FILE_OPEN_FILE.QV1_DMY" + left});
    const auto docs = app->m_pTreeTemplate->documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(dynamic_cast<CEstTreeDoc*>(docs.front())->shownPath(), file);
    ASSERT_TRUE(app->fileLists().FindOpenFile(file));
    EXPECT_EQ(app->fileLists().FindOpenFile(file)->pid, ::getpid());
    closeMainFrame(*app);
    int status = 0;
    ::waitpid(holder, &status, 0);
}

// The instance that holds the file runs but does not answer (stopped here): the file must not open a
// second time, and the user learns why nothing came forward.
TEST_F(StartupTest, AFileWhoseHolderDoesNotAnswerIsToldAndNotOpenedTwice)
{
    ASSERT_NO_FATAL_FAILURE(firstStartEnded());
    const std::string file = makeEstimate("held.QV1");
    QProcess peer;
    ASSERT_NO_FATAL_FAILURE(startHolder(peer, file, "w"));
    const auto pid = static_cast<pid_t>(peer.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);

    auto app = makeApp();
    m_prompter.answer(IDOK);
    const std::size_t shownBefore = m_prompter.shown().size();
    EXPECT_FALSE(app->InitInstance({file}));
    ASSERT_EQ(m_prompter.shown().size(), shownBefore + 1);
    EXPECT_EQ(m_prompter.shown().back().text,
              "ファイル[" + file +
                  "]は、別に起動しているQuovexで開かれていますが、そのQuovexが応答しません。\n"
                  "そのQuovexを終了してから、もう一度開いてください。");
    EXPECT_EQ(app->StartupExitCode(), 1);
    EXPECT_TRUE(app->m_pTreeTemplate->documents().empty());
    EXPECT_EQ(app->fileLists().FindOpenFile(file)->pid, pid);
    app->ExitInstance();
    ::kill(pid, SIGCONT);
    peer.kill();
    peer.waitForFinished(10000);
}

} // namespace
