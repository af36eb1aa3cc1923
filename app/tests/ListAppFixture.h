// What the end-to-end tests of a list in the tree pane share: the program on a fresh installation with an
// estimate of the test's own on its command line, a work type's list opened from the tree as a user opens
// it, clicks into its cells, the main window's commands and the pane's as a user picks them, and the
// lines of the work copy.
#pragma once

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "framework/ChildFrame.h"
#include "framework/CommandActions.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "services/WindowMap.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QAction>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class ListAppTest : public ::testing::Test
{
protected:
    // estimate: the estimate builder's text of the file the program opens, fileName in the test's folder.
    explicit ListAppTest(const char* estimate, const char* fileName = "本社.QV1")
        : m_prompter([](const std::string& what) { ADD_FAILURE() << what; })
    {
        m_file = m_dir.file(fileName).string();
        m_built = testsupport::BuildEstimate(m_file, estimate);
    }
    ~ListAppTest() override
    {
        if (m_tree)
            m_tree->estDoc()->ClearFileModified();
        EndTestApp(m_app.get());
    }

    // The first start on a fresh machine, with the estimate on the command line; the settings sheet of
    // the first start is left with Cancel.
    void start()
    {
        app::CQvxm4WApp::Environment env = AppTestEnvironment(
            m_dir, m_boxes ? *m_boxes : static_cast<framework::Prompter&>(m_prompter), m_printers);
        env.paths.programFolder = testsupport::BuildProgramFolder();
        m_app = std::make_unique<app::CQvxm4WApp>(std::move(env));
        m_prompter.answer(framework::IDOK); // the first start's request to check the settings
        ASSERT_TRUE(m_app->InitInstance({m_file}));
        m_frame = m_app->GetMainFrame();
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(ShowFirstStartFrame(m_frame, 1600, 900));
        m_tree = dynamic_cast<CEstTreeView*>(m_frame->activeTreeView());
        ASSERT_TRUE(m_tree);
        m_work = m_tree->estDoc()->workPath();
    }

    long id(const std::string& name) const { return m_built.id(name); }

    CEstView* windowOf(long listId) const
    {
        const services::CWindowMap* entry =
            m_app->windowMap().FindWindowEntry(m_work, services::WindowKey::Detail(listId));
        return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
    }
    // The list of a work type opened with Enter in the tree, in the pane.
    CEstView* openList(long listId)
    {
        EXPECT_TRUE(m_frame->treePane().router().execute(app::ID_PANE_SHOW_TREE));
        EnterOnWorkType(m_tree, listId);
        Settle([&] { return windowOf(listId) != nullptr; });
        EXPECT_TRUE(testsupport::DeliverPostedEvents()); // the updates the opening posted (the cursor check)
        CEstView* view = windowOf(listId);
        EXPECT_EQ(m_frame->treePane().detailView(), view);
        return view;
    }
    // The names of the lines of a list in the work copy, in their order, comma-separated.
    std::string namesOf(long upper) const
    {
        return platform::db::Database::open(m_work)
            ->queryValue("SELECT group_concat(Name1, ',') FROM (SELECT Name1 FROM EstItem WHERE UpperID = ?1"
                         " ORDER BY Order1)",
                         {platform::db::Value(std::int64_t{upper})})
            ->toText();
    }
    // A click on a cell of a line (its upper row, or with sub 1 its lower row), as the view lays it out
    // now.
    static void click(CEstView* view, int columnId, long line, int sub = 0)
    {
        const int column = view->FindColumn(columnId);
        view->EnsureCellVisible(column, line);
        const detail::GridRect band = view->geometry().lineRect(line);
        QTest::mouseClick(
            view->gridArea()->viewport(), Qt::LeftButton, {},
            QPoint(view->geometry().columnX(column) + 5, band.top + sub * view->geometry().rowHeight() + 4));
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the updates the click posted
    }
    // A command of the main window's menus, as a user picks it.
    void command(int commandId) { runAction(m_frame->actions(), commandId); }
    // A command of the pane's own toolbar.
    void paneCommand(int commandId) { runAction(m_frame->treePane().actions(), commandId); }

    testsupport::TempDir m_dir;
    framework::ScriptedPrompter m_prompter;
    // The program's boxes, when a test shows them as real windows; their answers come from m_prompter.
    framework::Prompter* m_boxes = nullptr;
    estdata::FixedPrinterCatalog m_printers;
    std::string m_file;
    testsupport::BuiltEstimate m_built;
    std::unique_ptr<app::CQvxm4WApp> m_app;
    app::CMainFrame* m_frame = nullptr;
    QPointer<CEstTreeView> m_tree; // null once the estimate's window is gone (a test that closes it)
    std::string m_work;

private:
    static void runAction(framework::CommandActions& actions, int commandId)
    {
        QAction* action = actions.action(commandId);
        ASSERT_TRUE(action) << commandId;
        actions.updateAll();
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        ASSERT_TRUE(testsupport::DeliverPostedEvents()); // the updates the command posted
    }
};
