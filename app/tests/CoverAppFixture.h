// What the cover windows' end-to-end tests share: the program started on a fresh user (the form
// database installed as a first start leaves it), its modal dialogs answered in turn, the estimate's
// tree window and its "[表紙]" node, the cover window of a name, and the text of a printed PDF.
#pragma once

#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/LaterStart.h"
#include "cover/HyosiFrame.h"
#include "cover/HyosiSelectDlg.h"
#include "data/FixedPrinterCatalog.h"
#include "framework/ChildFrame.h"
#include "framework/CommandActions.h"
#include "framework/MdiWorkspace.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/registry/Profile.h"
#include "services/WindowMap.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfFiles.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"
#include "widgets/HyosiNewNameDlg.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSize>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace covere2e {

using testsupport::PdfText;

// The line of the master dialog's list with that text chosen.
inline void ChooseLine(cover::CHyosiSelectDlg* dialog, const QString& text)
{
    const QList<QTreeWidgetItem*> found = dialog->list()->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    dialog->list()->scrollToItem(found.front());
    QTest::mouseClick(dialog->list()->viewport(), Qt::LeftButton, {},
                      dialog->list()->visualItemRect(found.front()).center());
    ASSERT_TRUE(found.front()->isSelected());
}

// What the tests that open every window of the program open: an estimate with a work type inside a work
// type and a second one, and a master of two work types (opened for editing, or in the master ledger).
inline constexpr const char* kWalkEstimate = R"(
W 仮設工事
  W 足場
    L 枠組 q=10 p=1200 p2=1000
  L 養生 q=3 p=500 p2=300
W 解体工事
  L 撤去 q=2 p=100 p2=50
)";
inline constexpr const char* kWalkMaster = R"(
W 躯体工事
  L 型枠 p=3000 p2=2500
W 内装工事
  L 石膏ボード p=900 p2=700
)";

// The window map's entry of the cover window of that name (any file), null when none is open.
inline const services::CWindowMap* CoverWindow(services::WindowMap& map, const std::string& name)
{
    for (const services::CWindowMap* entry : map.AllWindows())
        if (entry->key.kind == services::WindowKind::Cover && entry->key.coverName == name && entry->frame)
            return entry;
    return nullptr;
}

class CoverAppTest : public ::testing::Test
{
protected:
    CoverAppTest() : m_prompter([](const std::string& what) { ADD_FAILURE() << what; }) {}
    ~CoverAppTest() override { EndTestApp(m_app.get()); }

    // profile: what the user's profile holds besides a first start's (may be empty).
    app::CMainFrame& start(const std::vector<std::string>& args, QSize size = {1200, 800},
                           const std::function<void(platform::Profile&)>& profile = {})
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(m_dir, m_prompter, m_printers);
        // With the ledgers: a first start that finds the key tables, as a new user's does; it makes
        // every shared database (the ledgers' too) and shows the ledgers' panes.
        if (m_withLedgers)
            env.paths.programFolder = testsupport::BuildProgramFolder();
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        if (!m_withLedgers)
            m_app->profile().WriteProfileInt("SYSTEMDATA", "Init", 1);
        m_app->profile().WriteProfileInt("SYSTEMDATA", "ShowToolTip", 0);
        if (profile)
            profile(m_app->profile());
        InstallFormDatabase(m_dir.file("data"));
        m_app->ShowSplash = [] {};
        if (m_withLedgers)
            m_prompter.answer(framework::IDOK); // the first start's request to check the settings
        else
            m_prompter.answer(
                {framework::IDOK, framework::IDOK}); // the shared databases made from their seeds
        EXPECT_TRUE(m_app->InitInstance(args));
        app::CMainFrame& frame = *m_app->GetMainFrame();
        if (m_withLedgers) {
            EXPECT_TRUE(ShowFirstStartFrame(&frame, size.width(), size.height()));
            return frame;
        }
        frame.resize(size);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        return frame;
    }

    // Every dialog queued has been acted on and no modal dialog is open any more: the command that
    // showed them has gone on past them (a window of its own it opens then, the preview, may stay).
    void waitForDialogs()
    {
        const auto openDialog = [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_dialogs.done() && !openDialog(); }, 20000))
            << "dialogs still to come: " << !m_dialogs.done()
            << ", open: " << (openDialog() ? openDialog()->metaObject()->className() : "none");
    }

    // The shown window of the cover of that name, waited for (null, with a failure, when none shows).
    cover::CHyosiFrame* coverWindow(const std::string& name)
    {
        cover::CHyosiFrame* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (const services::CWindowMap* e = CoverWindow(m_app->windowMap(), name))
                    found = dynamic_cast<cover::CHyosiFrame*>(e->frame.data());
                return found && found->isVisible();
            },
            10000));
        return found;
    }

    // The main window active with the frame in front, as after a click on the frame, and what the
    // activation posted (the frame's toolbar follows the route) run.
    void bringForward(framework::ChildFrame* frame)
    {
        app::CMainFrame* main = m_app->GetMainFrame();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        main->workspace().activate(frame);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->workspace().activeFrame() == frame; }, 5000))
            << "the window in front";
        // The click puts the keyboard into the frame, also from the tree pane, which had it.
        if (!frame->isAncestorOf(QApplication::focusWidget()))
            frame->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(testsupport::DeliverPostedEvents());
    }

    // Closes the window as its close box does, and waits until it is gone.
    static void closeWindow(framework::ChildFrame* frame)
    {
        QPointer<framework::ChildFrame> gone = frame;
        frame->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 5000)) << "the window stayed";
    }

    CEstTreeView* tree() const
    {
        return dynamic_cast<CEstTreeView*>(m_app->GetMainFrame()->activeTreeView());
    }

    // A new cover of that name: Enter on "[表紙]", the master 見積書表紙 and the name; its window.
    cover::CHyosiFrame* makeCover(const QString& name)
    {
        m_dialogs.then<cover::CHyosiSelectDlg>([](cover::CHyosiSelectDlg* dlg) {
            ChooseLine(dlg, QStringLiteral("見積書表紙"));
            ClickLater(dlg, 1);
        });
        nameNextCover(name);
        enterOnCoverNode("");
        waitForDialogs();
        return coverWindow(name.toStdString());
    }

    // The name dialog of the next cover made or pasted, answered with that name and OK.
    void nameNextCover(const QString& name)
    {
        m_dialogs.then<CHyosiNewNameDlg>([name](CHyosiNewNameDlg* dlg) {
            testsupport::CommitInto(dlg->nameField(), name);
            QMetaObject::invokeMethod(dlg->okButton(), "click", Qt::QueuedConnection);
        });
    }

    // Enter on a node of the tree's "[表紙]": the root itself, or the cover of that name.
    void enterOnCoverNode(const std::string& cover)
    {
        tree::EstTreeModel& model = tree()->model();
        tree::TreeNode* root = model.FindSpecialRoot(1);
        ASSERT_TRUE(root);
        const tree::TreeNode* target = root;
        for (const auto& child : root->children)
            if (child->text == cover)
                target = child.get();
        ASSERT_TRUE(cover.empty() || target != root) << cover;
        CEstTreeCtrl* ctrl = tree()->treeCtrl();
        ctrl->setFocus();
        ctrl->expand(model.indexOf(root));
        ctrl->setCurrentIndex(model.indexOf(target));
        QTest::keyClick(ctrl, Qt::Key_Return);
    }

    // A click on the node of the tree's "[表紙]" with that text ("[表紙]" for the covers' node itself),
    // which activates the main window as a click does (the offscreen platform gives the activation back
    // to no window after the progress window of a command): the caret on it and the focus in the tree.
    void clickCoverNode(const std::string& text)
    {
        m_app->GetMainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
        tree::EstTreeModel& model = tree()->model();
        const tree::TreeNode* root = model.FindSpecialRoot(1);
        ASSERT_NE(root, nullptr);
        const tree::TreeNode* node = text == "[表紙]" ? root : nullptr;
        for (const auto& child : root->children)
            if (child->text == text)
                node = child.get();
        ASSERT_NE(node, nullptr) << text;
        CEstTreeCtrl* ctrl = tree()->treeCtrl();
        ctrl->expand(model.indexOf(root));
        const QModelIndex index = model.indexOf(node);
        ctrl->scrollTo(index);
        QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, {}, ctrl->visualRect(index).center());
        testsupport::WaitUntil([&] { return ctrl->caretNode() == node && ctrl->hasFocus(); });
        ASSERT_EQ(ctrl->caretNode(), node) << text;
        ASSERT_TRUE(ctrl->hasFocus());
    }

    // Ctrl and the key in the tree, once the main window's idle update offers the key's command there
    // (the route has followed the focus into the tree).
    // The files of a walk through every window: the estimate (kWalkEstimate), a master in the master
    // ledger's folder and one beside it to open for editing (kWalkMaster), each with its builder's ids.
    struct WalkFiles
    {
        std::string estimate;
        testsupport::BuiltEstimate built;
        std::string ledgerMaster;
        testsupport::BuiltEstimate ledger;
        std::string ownMaster;
        testsupport::BuiltEstimate own;
    };
    WalkFiles buildWalkFiles() const
    {
        WalkFiles files;
        files.estimate = m_dir.file("本社 改修.QV1").string();
        files.built = testsupport::BuildEstimate(files.estimate, kWalkEstimate);
        std::filesystem::create_directories(m_dir.file("原本"));
        files.ledgerMaster = m_dir.file("原本/標準 躯体.QM2").string();
        files.ledger = testsupport::BuildEstimate(files.ledgerMaster, kWalkMaster);
        files.ownMaster = m_dir.file("原本/改修 内装.QM2").string();
        files.own = testsupport::BuildEstimate(files.ownMaster, kWalkMaster);
        return files;
    }

    void ctrlKeyInTree(Qt::Key key, int id)
    {
        QAction* action = m_app->GetMainFrame()->actions().action(id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return action->isEnabled(); }, 5000)) << id;
        QTest::keyClick(tree()->treeCtrl(), key, Qt::ControlModifier);
    }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    estdata::FixedPrinterCatalog m_printers;
    std::unique_ptr<app::CQvxm4WApp> m_app;
    testsupport::ModalDialogs m_dialogs;
    bool m_withLedgers = false; // set before start(): the unit and word ledgers as a user has them
};

} // namespace covere2e
