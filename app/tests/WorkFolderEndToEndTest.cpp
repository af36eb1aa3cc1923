// The work folder end to end: it holds full copies of the user's estimates, their undo steps, the copy
// buffer and the last session's state, so the folder is 0700 and every file in it 0600 while the program
// opens and edits an estimate and after it exits, also where an older version left them open to all.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "data/FixedPrinterCatalog.h"
#include "detail/EditCtrl.h"
#include "detail/EstGridArea.h"
#include "detail/EstView.h"
#include "detail/model/EstColumnData.h"
#include "framework/ChildFrame.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/text/Format.h"
#include "settings/AppPaths.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TempDir.h"
#include "testsupport/Typing.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

void key(CEstView* view, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = view->editor()->isVisible() ? static_cast<QWidget*>(view->editor()) : view->gridArea();
    QTest::keyClick(target, k, modifiers);
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the key posted (the cursor check)
}

// What in the folder others could reach: the folder's mode unless 0700, and every entry, with its
// mode, that is not 0600.
std::vector<std::string> openToOthers(const fs::path& folder)
{
    std::vector<std::string> open;
    struct stat st
    {
    };
    if (::lstat(folder.c_str(), &st) != 0 || (st.st_mode & 07777) != 0700)
        open.push_back(platform::Format("the folder %o", st.st_mode & 07777));
    for (const auto& entry : fs::directory_iterator(folder))
        if (::lstat(entry.path().c_str(), &st) == 0 && (st.st_mode & 07777) != 0600)
            open.push_back(platform::Format("%s %o", entry.path().filename().c_str(), st.st_mode & 07777));
    return open;
}

bool holdsName(const fs::path& folder, const std::string& part)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos)
            return true;
    return false;
}

TEST(WorkFolderEndToEnd, TheFolderAndEveryFileInItAreTheUsersAlone)
{
    struct UsualUmask
    {
        mode_t before = ::umask(022);
        ~UsualUmask() { ::umask(before); }
    } usual;
    testsupport::TempDir dir;
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    estdata::FixedPrinterCatalog printers;
    // What an older version left: its work folder open to all, with a work copy kept from a past run.
    // The folder the program takes for the user, as the undo database does.
    const fs::path work =
        settings::AppPaths::WorkFolderOf(dir.file("data"), settings::AppPaths::SafeUserName());
    fs::create_directories(work);
    fs::permissions(work, fs::perms(0755));
    const fs::path older = work / "5f5e1000_1_0_以前.QV1";
    std::ofstream(older) << "x";
    fs::permissions(older, fs::perms(0644));
    const std::string file = dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built =
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 養生 q=1 p=500\n  L 足場 q=2 p=100\n");
    fs::permissions(file, fs::perms(0644));

    app::CQvxm4WApp::Environment env = AppTestEnvironment(dir, prompter, printers);
    env.paths.programFolder = testsupport::BuildProgramFolder();
    env.paths.workFolder = work;
    auto app = std::make_unique<app::CQvxm4WApp>(std::move(env));
    prompter.answer(framework::IDOK); // the first start's request to check the settings
    ASSERT_TRUE(app->InitInstance({file}));
    app::CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(ShowFirstStartFrame(frame, 1400, 800));
    EXPECT_EQ(openToOthers(work), std::vector<std::string>{}) << "at start";

    // Enter on 仮設工事 in the tree opens its lines; a quantity is typed and left with Tab.
    auto* tree = dynamic_cast<CEstTreeView*>(frame->activeTreeView());
    ASSERT_TRUE(tree);
    tree::EstTreeModel& model = tree->model();
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->setFocus();
    ctrl->expand(model.indexOf(model.topWorkType()));
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(built.id("仮設工事"))));
    QTest::keyClick(ctrl, Qt::Key_Return);
    const auto detail = [&]() -> CEstView* {
        const services::CWindowMap* entry = app->windowMap().FindWindowEntry(
            tree->estDoc()->workPath(), services::WindowKey::Detail(built.id("仮設工事")));
        return entry && entry->frame ? dynamic_cast<CEstView*>(entry->frame->view()) : nullptr;
    };
    Settle([&] { return detail() != nullptr; });
    CEstView* view = detail();
    ASSERT_TRUE(view);
    key(view, Qt::Key_Home, Qt::ControlModifier);
    key(view, Qt::Key_Tab);
    key(view, Qt::Key_Tab);
    ASSERT_EQ(view->columns().idAt(view->cursor().col), detail::kColQuantity);
    testsupport::TypeInto(view->editor(), "3");
    key(view, Qt::Key_Tab);
    // 行挿入 from the window's menu is an undo step; 行コピー puts the line into the copy buffer.
    EXPECT_TRUE(view->onCommand(app::ID_SAI_LIST_INS));
    testsupport::WaitUntil([&] { return view->lineCount() == 3; });
    EXPECT_EQ(view->lineCount(), 3);
    EXPECT_TRUE(frame->treePane().router().execute(app::ID_LINECOPY));
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the copy posted

    EXPECT_TRUE(holdsName(work, "_本社 改修.QV1")) << "the work copy";
    EXPECT_TRUE(holdsName(work, "UnDoDt.$$$")) << "the undo database";
    EXPECT_TRUE(fs::exists(work / "EstCpyDt.$$$")) << "the copy buffer";
    EXPECT_EQ(openToOthers(work), std::vector<std::string>{}) << "at work";

    prompter.answer(framework::IDNO); // the changed estimate is not saved
    EXPECT_TRUE(frame->close());
    QApplication::processEvents();
    app->ExitInstance();
    EXPECT_TRUE(fs::exists(work / "RestData.mdb")) << "the state of the session";
    EXPECT_EQ(openToOthers(work), std::vector<std::string>{}) << "after the exit";
}

} // namespace
