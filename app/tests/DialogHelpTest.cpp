// Context help: the main window's help for a topic at a point, and the control-help menu that a right
// click in any dialog offers before the dialog's own context menu.
#include "app/CommandIds.h"
#include "app/DialogHelpFilter.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/LaterStart.h"
#include "data/FixedPrinterCatalog.h"
#include "framework/core/ScriptedPrompter.h"
#include "ledgers/MyPropertyPage6.h"
#include "ledgers/SysSetPropSheet.h"
#include "platform/registry/Profile.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tools/KakeCalcDlg.h"
#include "tools/model/RateProfile.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

// Records the context-menu events that reach the widget it watches (after the application's filters).
struct Receipts : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu)
            ++count;
        return false;
    }
};

void rightClick(QWidget* widget)
{
    const QPoint local = widget->rect().center();
    const QPoint global = widget->mapToGlobal(local);
    QCursor::setPos(global);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, global);
    QApplication::sendEvent(widget, &event);
}

TEST(DialogHelpFilter, EachRightClickInADialogIsOfferedOnceAndGoesOnUnlessAMenuShowed)
{
    int offers = 0;
    int answer = 0;
    QWidget* offeredFor = nullptr;
    app::DialogHelpFilter filter([&](QWidget* dialog) {
        ++offers;
        offeredFor = dialog;
        return answer;
    });
    qApp->installEventFilter(&filter);

    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("ラベル"), &dialog); // ignores the click: it goes to the dialog
    layout->addWidget(label);
    Receipts atLabel, atDialog;
    label->installEventFilter(&atLabel);
    dialog.installEventFilter(&atDialog);
    dialog.show();

    rightClick(label);
    EXPECT_EQ(offers, 1) << "not again when the label hands the click to the dialog";
    EXPECT_EQ(offeredFor, &dialog);
    EXPECT_EQ(atLabel.count, 1) << "the ordinary handling follows";
    EXPECT_EQ(atDialog.count, 1);
    rightClick(label);
    EXPECT_EQ(offers, 2) << "a new click is offered again";

    answer = 1; // a help menu showed: the click is done
    rightClick(label);
    EXPECT_EQ(offers, 3);
    EXPECT_EQ(atLabel.count, 2);

    // A dialog that offers the menu itself, and a window that is no dialog, are left alone.
    answer = 0;
    dialog.setProperty(dialogs::kOwnControlHelpProperty, true);
    rightClick(label);
    EXPECT_EQ(offers, 3);
    QWidget plain;
    auto* inside = new QLabel(QStringLiteral("窓"), &plain);
    plain.show();
    rightClick(inside);
    EXPECT_EQ(offers, 3);
    qApp->removeEventFilter(&filter);
}

class ContextHelpTest : public ::testing::Test
{
protected:
    ContextHelpTest() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}
    ~ContextHelpTest() override { EndTestApp(m_app.get()); }

    app::CMainFrame& start()
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_prompter, m_printers);
        // The program folder of the test, not the build's, which holds the real help documents.
        env.paths.programFolder = m_dir.file("program");
        std::filesystem::create_directories(env.paths.programFolder);
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        m_app->profile().WriteProfileInt("SYSTEMDATA", "Init", 1);
        InstallFormDatabase(m_dir.file("data"));
        m_app->profile().WriteProfileInt("SYSTEMDATA", "ToolBar_On", 1);
        m_app->ShowSplash = [] {};
        m_prompter.answer({framework::IDOK, framework::IDOK}); // the shared databases made from their seeds
        EXPECT_TRUE(m_app->InitInstance({}));
        return *m_app->GetMainFrame();
    }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
};

TEST_F(ContextHelpTest, TheHelpOfATopicOpensTheProgramsHelpFile)
{
    app::CMainFrame& frame = start();
    const std::size_t before = m_prompter.shown().size();
    m_prompter.answer(framework::IDOK);
    // No help file in the test's folders: the opener says which file it looked for.
    frame.ShowContextHelpAt(344, 120, 80);
    ASSERT_EQ(m_prompter.shown().size(), before + 1);
    const std::string& text = m_prompter.shown().back().text;
    EXPECT_NE(text.find("qvx5_help.pdf"), std::string::npos) << text;
    EXPECT_NE(text.find("が見つかりませんでした"), std::string::npos) << text;
}

// ヘルプ (F1) and ヘルプ > ガイドブック hand the documents of the program folder to the desktop's viewer
// (xdg-open, here a stand-in on the PATH that notes the file and ends as told). Where no viewer takes
// the file, or there is no xdg-open at all, the user is told so, in the words of the launchers.
TEST_F(ContextHelpTest, TheHelpCommandsHandTheirDocumentsToTheViewerOrSayWhyNot)
{
    app::CMainFrame& frame = start();
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    const std::filesystem::path help = m_dir.file("program") / "qvx5_help.pdf";
    const std::filesystem::path guide = m_dir.file("program") / "ガイドブック-ライト.pdf";
    for (const std::filesystem::path& document : {help, guide})
        std::ofstream(document) << "%PDF-1.4\n";
    EXPECT_EQ(frame.helpFilePath("qvx5_help.pdf"), help);
    EXPECT_EQ(frame.helpFilePath("ガイドブック-ライト.pdf"), guide);

    const std::filesystem::path bin = m_dir.file("bin");
    const std::filesystem::path opened = m_dir.file("opened");
    std::filesystem::create_directories(bin);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.string()));
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    const std::string noViewer = "指定されたファイル拡張子に関連付けられたアプリケーションがありません。 ";
    const struct
    {
        const char* xdgOpenStatus; // nullptr: no xdg-open
        bool told;
    } cases[] = {{"0", false}, {"3", true}, {nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdgOpenStatus ? c.xdgOpenStatus : "no xdg-open");
        std::filesystem::remove(bin / "xdg-open");
        std::filesystem::remove(opened);
        if (c.xdgOpenStatus) {
            std::ofstream(bin / "xdg-open")
                << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\nexit " << c.xdgOpenStatus << "\n";
            std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        }
        const std::size_t before = m_prompter.shown().size();
        if (c.told)
            m_prompter.answer({framework::IDOK, framework::IDOK});
        QTest::keyClick(&frame, Qt::Key_F1);                   // ヘルプ
        frame.actions().action(app::ID_HELP_INDEX)->trigger(); // ヘルプ > ガイドブック
        // Both openers end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.findChildren<QProcess*>().isEmpty(); }, 10000));
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what their ends posted (the boxes)
        if (c.xdgOpenStatus) {
            std::ifstream record(opened);
            std::string first, second;
            std::getline(record, first);
            std::getline(record, second);
            EXPECT_EQ(std::set<std::string>({first, second}),
                      std::set<std::string>({help.string(), guide.string()}));
        }
        ASSERT_EQ(m_prompter.shown().size(), before + (c.told ? 2 : 0));
        for (std::size_t i = before; i < m_prompter.shown().size(); ++i)
            EXPECT_EQ(m_prompter.shown()[i].text, noViewer);
    }
}

TEST_F(ContextHelpTest, ARightClickInAToolDialogRecordsTheHelpTargetAndTheOrdinaryMenuFollows)
{
    app::CMainFrame& frame = start();
    frame.show();
    tools::CKakeCalcDlg dlg(tools::RateKind::Profit, m_prompter, m_app->profile(), &frame);
    dlg.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* source = dialogs::findControl<QComboBox>(&dlg, 1123);
    ASSERT_TRUE(source);
    Receipts atSource;
    source->installEventFilter(&atSource);

    rightClick(source);
    EXPECT_EQ(frame.helpDialog(), &dlg);
    EXPECT_EQ(frame.helpControl(), source);
    EXPECT_EQ(frame.helpControlId(), 1123);
    EXPECT_EQ(atSource.count, 1) << "the menu holds no popup (result 0): the control's own handling follows";
    dlg.close();
}

TEST_F(ContextHelpTest, ARightClickOnASettingsPageRecordsItsControl)
{
    app::CMainFrame& frame = start();
    frame.show();
    ledgers::CSysSetPropSheet sheet(m_app->windowServices(), {}, m_app->settings().Sys(), &frame);
    sheet.OnInitDialog();
    sheet.show();
    ASSERT_TRUE(sheet.showPage(5));
    QPushButton* button = sheet.operationPage()->unitLedgerButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 5000));
    rightClick(button);
    EXPECT_EQ(frame.helpDialog(), &sheet);
    EXPECT_EQ(frame.helpControl(), button);
    EXPECT_EQ(frame.helpControlId(), 1856);
    sheet.close();
}

} // namespace
