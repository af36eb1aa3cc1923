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
#include "print/EstCsvDlg.h"
#include "print/PrintCommands.h"
#include "settings/SystemSettings.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Unprivileged.h"
#include "testsupport/UnwritableFolder.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"

#include <QAction>
#include <QApplication>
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
