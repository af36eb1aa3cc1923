// The CSV export end to end through the program's own windows: the estimate window's command, the
// output dialog confirmed, the file written, and the box that says the export ended with no progress
// window left behind it. The test page of the PDF output from a toolbar button the user added.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/ToolbarCustomizeDlg.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/FixedPrinterCatalog.h"
#include "framework/ProgressService.h"
#include "framework/ProgressWindow.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/secret/SecretStore.h"
#include "print/EstCsvDlg.h"
#include "print/PrintCommands.h"
#include "settings/SystemSettings.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/FileDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "testsupport/UnwritableFolder.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Answers as the scripted prompter does, and notes for each box whether a progress window was up.
class WatchingPrompter : public framework::Prompter
{
public:
    explicit WatchingPrompter(framework::ScriptedPrompter& inner) : m_inner(inner) {}

    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        framework::ProgressWindow* window = progress ? progress->window() : nullptr;
        progressUp.push_back(window && window->isVisible());
        return m_inner.MessageBox(text, caption, flags);
    }

    framework::ProgressService* progress = nullptr;
    std::vector<bool> progressUp;

private:
    framework::ScriptedPrompter& m_inner;
};

// Clicks OK in each output dialog (CSV形式で保存, PDF形式で保存) as soon as it shows, for as long as the
// timer lives.
std::unique_ptr<QTimer> ConfirmEachOutputDialog()
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    QObject::connect(poll.get(), &QTimer::timeout, [] {
        if (auto* dialog = dynamic_cast<print::CEstCsvDlg*>(QApplication::activeModalWidget()))
            QTest::mouseClick(dialogs::findControl<QPushButton>(dialog, print::CEstCsvDlg::IDC_OK),
                              Qt::LeftButton);
    });
    poll->start();
    return poll;
}

TEST(ExportEndToEnd, AFinishedCsvExportSaysSoWithNoProgressWindowBehindTheBox)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter scripted([](const std::string& what) { ADD_FAILURE() << what; });
    WatchingPrompter prompter(scripted);
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=10 p=1200\nW 解体工事\n  L 撤去 q=2 p=100\n");
    testsupport::UseNewFilesForm(file);

    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.progress = &app->progress();
    scripted.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    frame->show();
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    const std::filesystem::path target = dir.file("本社 改修.csv");
    print::CEstCsvDlg::Options options;
    options.askPath = [&](const std::string&, const std::filesystem::path&,
                          const std::string&) -> std::optional<std::filesystem::path> { return target; };
    view->printCommands().setOutputOptions(std::move(options));

    const auto poll = ConfirmEachOutputDialog();
    const std::size_t before = scripted.shown().size();
    scripted.answer(framework::IDOK); // the box that says the export ended
    ASSERT_TRUE(app->router().execute(app::ID_FILE_CSV));

    ASSERT_EQ(scripted.shown().size(), before + 1);
    EXPECT_EQ(scripted.shown().back().text, "ＣＳＶ形式保存は正常終了しました");
    EXPECT_EQ(scripted.shown().back().caption, "終了");
    EXPECT_FALSE(prompter.progressUp.back()) << "the progress window went before the box";
    EXPECT_FALSE(app->progress().window());
    EXPECT_GT(std::filesystem::file_size(target), 0u);
    EndTestApp(app.get());
}

// CSV and PDF output (ファイル > CSV形式で保存 / PDF形式で保存, OK, a file in a folder the user may not
// write): each says what it always said of the file, then names the folder it may not write, as the
// print and 名前を付けて保存 do; nothing is written there.
TEST(ExportEndToEnd, AnOutputIntoAFolderTheUserMayNotWriteNamesTheFolder)
{
    testsupport::UnprivilegedRun asUser; // root may write in any folder
    if (asUser.asRoot())
        return asUser.runChild();
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=10 p=1200\nW 解体工事\n  L 撤去 q=2 p=100\n");
    testsupport::UseNewFilesForm(file);
    const testsupport::UnwritableFolder shared(dir.file("共有 出力"));
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    frame->show();
    auto* view = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(view);
    std::filesystem::path target;
    print::CEstCsvDlg::Options options;
    options.askPath = [&](const std::string&, const std::filesystem::path&,
                          const std::string&) -> std::optional<std::filesystem::path> { return target; };
    view->printCommands().setOutputOptions(std::move(options));
    const auto poll = ConfirmEachOutputDialog();
    const std::string refused = "\nフォルダー[" + shared.path().string() + "]に書き込めません。";

    target = shared.path() / "c1.csv";
    prompter.answer(framework::IDOK);
    ASSERT_TRUE(app->router().execute(app::ID_FILE_CSV));
    EXPECT_EQ(prompter.shown().back().text, "ﾌｧｲﾙ[" + target.string() + "]のｵｰﾌﾟﾝに失敗しました。" + refused);
    EXPECT_EQ(prompter.shown().back().caption, "ｴﾗｰ");
    EXPECT_FALSE(std::filesystem::exists(target));

    target = shared.path() / "p1.pdf";
    prompter.answer(framework::IDOK);
    ASSERT_TRUE(app->router().execute(app::ID_FILE_PDF));
    EXPECT_EQ(prompter.shown().back().text, "ＰＤＦ形式で保存中にエラーが発生しました\nﾌｧｲﾙ[" +
                                                target.string() + "]\nファイル アクセス禁止" + refused);
    EXPECT_EQ(prompter.shown().back().caption, "変換エラー");
    EXPECT_FALSE(std::filesystem::exists(target));
    EndTestApp(app.get());
}

// The folder the CSV and PDF file dialogs open in (ファイル > CSV形式で保存 / PDF形式で保存, OK) is the one a
// file was last written in, by this instance or another running beside it (one estimate each), and
// never one the output was refused in: another instance that writes a PDF in its folder sends this
// one's next dialog there; a CSV written here sends the other's there at once, not only once this
// instance ends; a CSV refused for a folder the user may not write leaves the dialogs where they were.
TEST(ExportEndToEnd, TheOutputsOpenInTheFolderLastWrittenInByAnyInstanceNeverARefusedOne)
{
    testsupport::UnprivilegedRun asUser; // root may write in any folder
    if (asUser.asRoot())
        return asUser.runChild();
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("現場/本社 改修.QV1").string();
    std::filesystem::create_directories(dir.file("現場"));
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=10 p=1200\n");
    testsupport::UseNewFilesForm(file);
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(ShowFirstStartFrame(frame, 900, 700));

    // Another instance, started after this one: its own read of the settings, from the same profile.
    platform::RegistryStore otherStore(dir.file("config"));
    platform::Profile otherProfile(otherStore, "Norvane", "Qvx5L");
    platform::SecretStore otherSecrets(dir.file("config") / "secret.key");
    settings::SystemSettings other(otherSecrets);
    other.LoadSystemSettings(otherProfile, dir.file("home"));

    // One output from the File menu: OK in the output dialog, then in its file dialog the folder it
    // opened in is noted and the file named (or the dialog cancelled, and the output dialog with it).
    const auto output = [&](int id, const std::filesystem::path& target) {
        std::filesystem::path opened;
        testsupport::ModalDialogs dialogs;
        dialogs.then<print::CEstCsvDlg>(
            [](print::CEstCsvDlg* dlg) { ClickLater(dlg, print::CEstCsvDlg::IDC_OK); });
        dialogs.then<QFileDialog>([&](QFileDialog* dialog) {
            opened = dialog->directory().absolutePath().toStdString();
            if (!target.empty())
                return static_cast<void>(testsupport::TypeFileName(dialog, target));
            QWidget* outputDialog = dialog->parentWidget();
            dialog->reject();
            QMetaObject::invokeMethod(outputDialog, "reject", Qt::QueuedConnection);
        });
        ChooseInFileMenu(frame, id);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return dialogs.done() && !QApplication::activeModalWidget(); }, 10000));
        return opened;
    };

    // The other instance writes a PDF in a folder of its own: this one's next CSV dialog opens there.
    const std::filesystem::path theirs = dir.file("他の出力");
    std::filesystem::create_directories(theirs);
    std::ofstream(theirs / "東棟.pdf") << "%PDF-";
    other.StoreExportFolder(otherProfile, theirs.string()); // as its output does once the file is written
    const std::filesystem::path ours = dir.file("出力");
    std::filesystem::create_directories(ours);
    prompter.answer(framework::IDOK); // ＣＳＶ形式保存は正常終了しました
    EXPECT_EQ(output(app::ID_FILE_CSV, ours / "本社.csv"), theirs);
    ASSERT_TRUE(std::filesystem::exists(ours / "本社.csv"));
    EXPECT_EQ(prompter.shown().back().text, "ＣＳＶ形式保存は正常終了しました");

    // The CSV written here: the other instance's next dialog opens where it was written, and so does
    // that of an instance started now.
    EXPECT_EQ(std::filesystem::path(other.ReadExportFolder(otherProfile)), ours);
    settings::SystemSettings later(otherSecrets);
    later.LoadSystemSettings(otherProfile, dir.file("home"));
    EXPECT_EQ(std::filesystem::path(later.ReadExportFolder(otherProfile)), ours);

    // A CSV refused for a folder the user may not write: the next PDF and CSV dialogs open where the
    // last file was written, here and in the other instance.
    const testsupport::UnwritableFolder shared(dir.file("共有 出力"));
    prompter.answer(framework::IDOK); // the refusal
    EXPECT_EQ(output(app::ID_FILE_CSV, shared.path() / "本社.csv"), ours);
    EXPECT_FALSE(std::filesystem::exists(shared.path() / "本社.csv"));
    EXPECT_NE(prompter.shown().back().text.find("に書き込めません。"), std::string::npos)
        << prompter.shown().back().text;
    EXPECT_EQ(output(app::ID_FILE_PDF, {}), ours);
    EXPECT_EQ(output(app::ID_FILE_CSV, {}), ours);
    EXPECT_EQ(std::filesystem::path(other.ReadExportFolder(otherProfile)), ours);
    EndTestApp(app.get());
}

// The test page of the PDF output is offered on no menu, bar or key (a check of this desktop's PDF drawing),
// and the toolbars' customisation does not offer it as a button either; the command writes the page whole.
TEST(ExportEndToEnd, TheTestPageOfThePdfOutputIsWrittenWholeAndNoButtonOffersIt)
{
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    const std::string file = dir.file("本社 改修.QV1").string();
    testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=10 p=1200\n");
    auto app = std::make_unique<app::CQvxm4WApp>(AppTestEnvironment(dir, prompter, printers));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    frame->resize(1400, 700);
    frame->show();
    ASSERT_FALSE(frame->IsRibbonMode());

    // A toolbar's カスタマイズ...: no "PDFテスト出力" among the commands.
    bool looked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<app::CToolbarCustomizeDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(
            dialog->commandList()->findItems(QStringLiteral("PDFテスト出力"), Qt::MatchExactly).isEmpty());
        looked = true;
        dialog->reject();
    });
    RunFrameCommand(frame, app::ID_VIEW_CUSTOMIZE);
    ASSERT_TRUE(looked);

    std::filesystem::path folder = app->settings().Globals().CsvCnvFolder;
    if (folder.empty())
        folder = app->settings().Sys().DefaultPath;
    const std::filesystem::path page = folder / "TEST.pdf";
    ASSERT_FALSE(std::filesystem::exists(page));
    const std::size_t said = prompter.shown().size();
    // No entry sends it: the command road itself.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return app->router().isEnabled(app::ID_PDF_TEST_OUTPUT); }));
    ASSERT_TRUE(app->router().execute(app::ID_PDF_TEST_OUTPUT));

    // One page of PDF, written whole; nothing was said.
    ASSERT_TRUE(std::filesystem::exists(page));
    std::ifstream in(page, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes.rfind("%%EOF"), std::string::npos);
    EXPECT_EQ(prompter.shown().size(), said);
    EndTestApp(app.get());
}

} // namespace
