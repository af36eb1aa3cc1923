// The environment of an application object made by a window test: every folder inside the test's
// own temporary folder, the test's prompter and printers, no other instance started, no exit, and
// the exit question answered with OK without keeping the window state; and its end.
#pragma once

#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "ledgers/MyPropertyPage5.h"
#include "ledgers/SysSetPropSheet.h"
#include "testsupport/TempDir.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeView.h"
#include "widgets/DialogControls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// Lets the events run until done() holds, 5 s at the most (the caller checks what it waited for, and
// that check says what came instead); testsupport::WaitUntil. True when it held in time.
inline bool Settle(const std::function<bool()>& done)
{
    return testsupport::WaitUntil(done);
}

// Chooses a form on the settings sheet's print page as the user does: a key in the form size's list
// (Up for A4, Down for B5), then one in the orientation's (Up for 縦, Down for 横).
inline void ChooseForm(ledgers::CMyPropertyPage5* page, Qt::Key sizeKey, Qt::Key orientationKey)
{
    page->formSize()->setFocus();
    QTest::keyClick(page->formSize(), sizeKey);
    page->orientation()->setFocus();
    QTest::keyClick(page->orientation(), orientationKey);
}

// Answers the kind question of ファイル > 開く and File New as the user does: the first entry (見積書)
// with Enter, or the second (原本) with Down and Enter.
inline void ChooseFileKind(QDialog* kind, bool master)
{
    auto* list = kind->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    list->setFocus();
    if (master)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
}

inline app::CQvxm4WApp::Environment AppTestEnvironment(const testsupport::TempDir& dir,
                                                       framework::Prompter& prompter,
                                                       estdata::PrinterCatalog& printers)
{
    app::CQvxm4WApp::Environment env;
    env.executable = QCoreApplication::applicationFilePath().toStdString();
    env.paths.dataFolder = dir.file("data");
    env.paths.workFolder = dir.file("data") / "TEMP" / "user";
    env.registryFolder = dir.file("config");
    env.secretKeyFile = dir.file("config") / "secret.key";
    env.folderRoot = dir.file("home");
    env.openFileTable = dir.file("run") / "open-estimates";
    env.prompter = &prompter;
    env.printerCatalog = &printers;
    env.startInstance = [](const std::string&) { return true; };
    env.terminate = [](int) {};
    // The exit question is left with OK and the window state not kept (a test of the exit dialog
    // itself clears this).
    env.confirmExit = [](bool& saveState) {
        saveState = false;
        return true;
    };
    return env;
}

// Shows the main window of a first start as the user meets it before typing: at the given size, the
// settings sheet the first start opens left with Cancel, and the main window active again (keys and
// focus need it; on a busy machine that comes only after a few event rounds). False when it never
// became active.
inline bool ShowFirstStartFrame(app::CMainFrame* frame, int width, int height)
{
    frame->resize(width, height);
    frame->show();
    if (auto* sheet = ledgers::FindOpenSheet(*frame))
        sheet->reject();
    frame->activateWindow();
    return QTest::qWaitForWindowActive(frame);
}

// Runs the main window's command `id` as its menu item or button does, once its update handler has
// enabled it, and delivers what the command posted.
inline void RunFrameCommand(app::CMainFrame* frame, int id)
{
    QAction* action = frame->actions().action(id);
    ASSERT_TRUE(action) << id;
    frame->actions().updateAll();
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
    ASSERT_TRUE(testsupport::DeliverPostedEvents()); // what the command posted
}

// Enter on a work type of a tree, the caret put on it first.
inline void EnterOnWorkType(CEstTreeView* tree, long listId)
{
    tree::EstTreeModel& model = tree->model();
    CEstTreeCtrl* ctrl = tree->treeCtrl();
    ctrl->expand(model.indexOf(model.topWorkType()));
    ctrl->setCurrentIndex(model.indexOf(model.FindTreeMap(listId)));
    ctrl->setFocus();
    QTest::keyClick(ctrl, Qt::Key_Return);
}

// Clicks the dialog's control (a push button of that control number) once the dialog runs its own
// loop: after the step of the dialog in hand, so that what the click opens runs its loop outside it.
inline void ClickLater(QWidget* dialog, int id)
{
    auto* button = dialogs::findControl<QPushButton>(dialog, id);
    ASSERT_NE(button, nullptr) << "control " << id;
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

// Chooses the entry of command `id` in the main window's File menu as the user does: the menu opened,
// the entry highlighted and Enter (it must be there and enabled). What the entry opens with a loop of
// its own runs inside the key.
inline void ChooseInFileMenu(app::CMainFrame* frame, int id)
{
    QMenu* menu = frame->fileMenu();
    ASSERT_TRUE(menu);
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << "the File menu open";
    QAction* entry = frame->actions().action(id);
    ASSERT_TRUE(menu->actions().contains(entry)) << id;
    ASSERT_TRUE(entry->isEnabled()) << id;
    menu->setActiveAction(entry);
    QTest::keyClick(menu, Qt::Key_Return);
}

// Ends an application a window test started: its main window closes without the exit question, and the
// application exits.
inline void EndTestApp(app::CQvxm4WApp* app)
{
    if (!app)
        return;
    if (app::CMainFrame* frame = app->GetMainFrame()) {
        frame->ConfirmExit = {};
        frame->close();
    }
    QApplication::processEvents();
    app->ExitInstance();
}
