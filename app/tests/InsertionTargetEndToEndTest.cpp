// Where the unit and word ledgers insert, end to end through the program's own windows: the main
// window offers the field of the window the user works in, a cover window in the MDI area or the
// detail view of the tree pane, and keeps offering it while a window of the ledger's own has the
// focus; a word inserted through it reaches the cell's line when the cell is left.
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/CoverAppFixture.h"
#include "app/tests/LaterStart.h"
#include "cover/HyosiEdit.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiInpView.h"
#include "data/SeedFiles.h"
#include "detail/EditCtrl.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "ledgers/StrDlg.h"
#include "ledgers/StrDlgList.h"
#include "ledgers/model/LedgerFiles.h"
#include "platform/db/Database.h"
#include "services/InsertionTarget.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace covere2e;

class InsertionTargetEndToEnd : public CoverAppTest
{
protected:
    // The program on a fresh user with the estimate, the key tables and the form database.
    void startWith(const std::string& file)
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_prompter, m_printers);
        env.paths.programFolder = testsupport::BuildProgramFolder();
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        m_app->profile().WriteProfileInt("SYSTEMDATA", "Init", 1);
        m_app->profile().WriteProfileInt("SYSTEMDATA", "ShowToolTip", 0);
        InstallFormDatabase(m_dir.file("data"));
        m_app->ShowSplash = [] {};
        m_prompter.answer({framework::IDOK, framework::IDOK}); // the shared databases made from their seeds
        ASSERT_TRUE(m_app->InitInstance({file}));
        ASSERT_TRUE(ShowFirstStartFrame(m_app->GetMainFrame(), 1400, 900));
    }

    services::InsertionTarget* active() const { return m_app->ActiveInsertionTarget(); }
};

TEST_F(InsertionTargetEndToEnd, TheWindowTheUserWorksInOffersItsFieldAndTheLedgersWindowChangesNothing)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built =
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=120000\n");
    startWith(file);
    ASSERT_FALSE(HasFatalFailure());
    app::CMainFrame& frame = *m_app->GetMainFrame();
    ASSERT_TRUE(tree());
    const std::string work = tree()->estDoc()->workPath();
    EXPECT_EQ(active(), nullptr) << "the tree takes no text";

    // A cover, opened from "[表紙]": an MDI child.
    cover::CHyosiFrame* coverFrame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_TRUE(coverFrame);
    cover::CHyosiInpView* cover = coverFrame->inputView();
    ASSERT_TRUE(cover);
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    testsupport::FocusField(cover->editor());
    EXPECT_EQ(active(), static_cast<services::InsertionTarget*>(cover));

    // 仮設工事's lines, opened from the tree: the tree pane shows them.
    tree::EstTreeModel& model = tree()->model();
    CEstTreeCtrl* ctrl = tree()->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.topWorkType()));
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id("仮設工事"))));
    QTest::keyClick(ctrl, Qt::Key_Return);
    CEstView* lines = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const services::CWindowMap* e =
                m_app->windowMap().FindWindowEntry(work, services::WindowKey::Detail(built.id("仮設工事")));
            lines = e && e->frame ? dynamic_cast<CEstView*>(e->frame->view()) : nullptr;
            return lines && lines->isEditorShown() && lines->editor()->isVisible();
        },
        10000));
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the updates the opening posted (the cursor check)
    EXPECT_EQ(frame.treePane().detailView(), lines);
    testsupport::FocusField(lines->editor());
    if (lines->columns().idAt(lines->cursor().col) == detail::kColNo)
        QTest::keyClick(lines->editor(), Qt::Key_Tab);
    ASSERT_EQ(lines->columns().idAt(lines->cursor().col), detail::kColName);
    ASSERT_EQ(lines->cursor().line, 0);
    EXPECT_EQ(active(), static_cast<services::InsertionTarget*>(lines));

    // A ledger in a window of its own takes the focus: the field stays the detail view's.
    QWidget ledgerWindow;
    auto* ledger = new QLineEdit(&ledgerWindow);
    ledgerWindow.show();
    testsupport::FocusField(ledger);
    services::InsertionTarget* target = active();
    ASSERT_EQ(target, static_cast<services::InsertionTarget*>(lines));
    ASSERT_TRUE(target->canInsert());
    ASSERT_TRUE(target->insertText("単管足場"));
    target->focusEditor();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == lines->editor(); }, 5000));
    QTest::keyClick(lines->editor(), Qt::Key_Tab);
    const auto stored = [&] {
        return platform::db::Database::open(work)
            ->queryValue("SELECT Name1 FROM EstItem WHERE ListID = ?1",
                         {platform::db::Value(static_cast<std::int64_t>(built.id("足場")))})
            ->toText();
    };
    testsupport::WaitUntil([&] { return stored() == "単管足場"; });
    EXPECT_EQ(stored(), "単管足場");

    // Back in the cover: its field again.
    testsupport::FocusField(cover->editor());
    EXPECT_EQ(active(), static_cast<services::InsertionTarget*>(cover));
    m_prompter.answer(framework::IDNO); // "保存の確認" at the end
}

// The word ledger itself: Enter on a word of its list puts the word into the 摘要 cell being typed, the
// editor gets the focus back, and leaving the cell stores it in the line.
TEST_F(InsertionTargetEndToEnd, EnterOnAWordOfTheWordLedgerFillsTheSpecCellAndTheLineKeepsIt)
{
    const std::string file = m_dir.file("倉庫 新築.QV1").string();
    const testsupport::BuiltEstimate built =
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=120000\n");
    // The word ledger's file, as the first start makes it.
    std::filesystem::create_directories(m_dir.file("data"));
    estdata::CreateFromSeed(ledgers::WordLedgerPath(m_dir.file("data")), ledgers::kWordLedgerDatabaseSeed);
    startWith(file);
    ASSERT_FALSE(HasFatalFailure());
    app::CMainFrame& frame = *m_app->GetMainFrame();
    ASSERT_TRUE(tree());
    const std::string work = tree()->estDoc()->workPath();

    tree::EstTreeModel& model = tree()->model();
    CEstTreeCtrl* ctrl = tree()->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.topWorkType()));
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id("仮設工事"))));
    QTest::keyClick(ctrl, Qt::Key_Return);
    CEstView* lines = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const services::CWindowMap* e =
                m_app->windowMap().FindWindowEntry(work, services::WindowKey::Detail(built.id("仮設工事")));
            lines = e && e->frame ? dynamic_cast<CEstView*>(e->frame->view()) : nullptr;
            return lines && lines->isEditorShown() && lines->editor()->isVisible();
        },
        10000));
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the updates the opening posted (the cursor check)
    testsupport::FocusField(lines->editor());
    for (int i = 0; i < 4 && lines->columns().idAt(lines->cursor().col) != detail::kColSpec; ++i)
        QTest::keyClick(lines->editor(), Qt::Key_Tab);
    ASSERT_EQ(lines->columns().idAt(lines->cursor().col), detail::kColSpec);
    ASSERT_EQ(lines->cursor().line, 0);

    // Alt+S: the word ledger's window, on its first group; the caret on "別途".
    frame.ActivateWordLedger();
    auto* ledger = dynamic_cast<ledgers::CStrDlg*>(frame.findChild<QWidget*>(QStringLiteral("StrDlg")));
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger->isVisible(); }, 5000));
    ASSERT_EQ(ledger->list()->model()->index(1, 0).data().toString(), QStringLiteral("別途"));
    ledger->list()->setFocusRow(1);
    ledger->list()->setFocus();
    QTest::keyClick(ledger->list(), Qt::Key_Return);
    EXPECT_EQ(lines->editor()->text(), QStringLiteral("別途"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == lines->editor(); }, 5000));
    QTest::keyClick(lines->editor(), Qt::Key_Tab);
    const auto stored = [&] {
        return platform::db::Database::open(work)
            ->queryValue("SELECT Type1 FROM EstItem WHERE ListID = ?1",
                         {platform::db::Value(static_cast<std::int64_t>(built.id("足場")))})
            ->toText();
    };
    testsupport::WaitUntil([&] { return stored() == "別途"; });
    EXPECT_EQ(stored(), "別途");
    m_prompter.answer(framework::IDNO); // "保存の確認" at the end
}

} // namespace
