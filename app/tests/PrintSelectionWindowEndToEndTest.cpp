// The print selection window (印刷工種選択) worked by keys alone, as a user who never takes the mouse
// does: the keys typed in it act in it, never in the print or output dialog behind it, though the two
// windows share letters.
#include "app/MainFrame.h"
#include "app/Qvxm4WApp.h"
#include "app/tests/CoverAppFixture.h"
#include "platform/db/Database.h"
#include "print/KosyuSelectTree.h"
#include "print/PrintSelectionModel.h"
#include "print/PrtKosyuSltDlg.h"
#include "print/PrtParamDialog.h"
#include "print/PrtParamPanel.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/Waiting.h"
#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace covere2e;

class PrintSelectionWindowEndToEnd : public CoverAppTest
{
protected:
    // Alt and the letter typed where the keyboard is in window.
    static void altKey(QWidget* window, Qt::Key letter)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window ? focus : window, letter, Qt::AltModifier);
    }

    // Whether a button of dialog is down (pressed by its key, to be clicked as it comes up).
    static bool buttonDown(QWidget* dialog)
    {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isDown())
                return true;
        return false;
    }

    // What the dialog behind shows, and the marks the selection window holds, as one text to compare.
    static std::string shownBehindAndMarks(print::PrtParamDialog* dlg)
    {
        std::string shown;
        print::PrtParamPanel* panel = dlg->panel();
        shown += std::string("表紙 ") + (panel->coverCheck()->isChecked() ? "on" : "off");
        for (QRadioButton* type : panel->typeGroup()->findChildren<QRadioButton*>())
            if (type->isChecked())
                shown += " / " + type->text().toStdString();
        const print::PrintSelection& marks = dlg->selectionWindow()->selection();
        for (int i = 0; i < marks.size(); ++i)
            if (marks.node(i).marked)
                shown += " / " + marks.node(i).name;
        return shown;
    }

    // The print mark the file holds for the query's row (TreeData.PrintFlag of a work type,
    // HyosiTable.FormFlag of a cover); -1 without the row.
    static long markInFile(const std::string& work, const char* sql, const platform::db::Value& key)
    {
        const auto value =
            platform::db::Database::open(work, platform::db::OpenMode::ReadOnly)->queryValue(sql, {key});
        return value ? static_cast<long>(value->toInt64() & print::PrintSelection::kMarkedFlag) : -1;
    }
    static long workTypeMark(const std::string& work, long kosyuId)
    {
        return markInFile(work, "SELECT IFNULL(PrintFlag, 0) FROM TreeData WHERE KosyuID = ?1", kosyuId);
    }
    static long coverMark(const std::string& work, const std::string& name)
    {
        return markInFile(work, "SELECT IFNULL(FormFlag, 0) FROM HyosiTable WHERE HyosiName = ?1", name);
    }
};

// ファイル > 印刷 (Alt+F, P), ファイル > 印刷プレビュー (Alt+F, V) and ファイル > CSV形式で保存 (Alt+F, T).
// In the dialog, Alt+V (選択した工種) and Alt+X (工種選択ウインドウ) bring the selection window forward with
// the keyboard in its list (Down moves its caret). There, Alt+W and Alt+A, letters only the dialog behind
// holds (表紙を印刷する, 全部), change nothing; Alt+L puts the keyboard in its list; Alt+M, the letter of its
// 選択/解除 ▼ that the dialog's 見積書 holds too, opens its item menu, where S marks the work type at the
// caret for printing. Esc or Enter (its OK) hides the window, Esc closes the dialog; the file then holds the
// work type's new mark and the cover's as it was.
TEST_F(PrintSelectionWindowEndToEnd, KeysTypedInTheSelectionWindowActInItAlone)
{
    const std::string file = m_dir.file("本社 改修.QV1").string();
    const testsupport::BuiltEstimate built =
        testsupport::BuildEstimate(file, "W 仮設工事\n  L 足場 q=1 p=100\nW 解体工事\n  L 撤去 q=2 p=50\n");
    app::CMainFrame& frame = start({file});
    cover::CHyosiFrame* coverFrame = makeCover(QStringLiteral("本社表紙"));
    ASSERT_TRUE(coverFrame);
    closeWindow(coverFrame);
    auto* tree = dynamic_cast<CEstTreeView*>(frame.activeTreeView());
    ASSERT_TRUE(tree);
    const std::string work = tree->estDoc()->workPath();

    const struct
    {
        const char* command;
        Qt::Key letter;
        const char* workType; // the one marked through the window's menu
        Qt::Key closeKey;     // typed in the window's list afterwards
    } cases[] = {{"ファイル > 印刷", Qt::Key_P, "仮設工事", Qt::Key_Escape},
                 {"ファイル > 印刷プレビュー", Qt::Key_V, "解体工事", Qt::Key_Escape},
                 {"ファイル > CSV形式で保存", Qt::Key_T, "解体工事", Qt::Key_Return}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const long kosyuId = built.id(c.workType);
        const long workTypeBefore = workTypeMark(work, kosyuId);
        const long coverBefore = coverMark(work, "本社表紙");
        ASSERT_NE(coverBefore, -1);
        m_dialogs.then<print::PrtParamDialog>([&](print::PrtParamDialog* dlg) {
            // The dialog itself, not the main window under it (QWindow::isActive counts that too).
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dlg; }));
            print::CPrtKosyuSltDlg* window = dlg->selectionWindow();
            ASSERT_TRUE(window);
            altKey(dlg, Qt::Key_V);
            // A button's key clicks it a moment later, as its press is shown first.
            ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->panel()->kosyuSelectCheck()->isChecked(); }))
                << "Alt+V";
            dlg->activateWindow(); // as a click on the dialog does
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dlg; }));
            altKey(dlg, Qt::Key_X);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; })) << "Alt+X";
            // Its list has the keyboard again: Down typed where the keyboard is moves its caret.
            print::CKosyuSelectTree* list = window->tree();
            const QModelIndex caret = list->currentIndex();
            QWidget* keyboard = QApplication::focusWidget();
            QTest::keyClick(keyboard ? keyboard : window, Qt::Key_Down);
            EXPECT_TRUE(keyboard == list) << "Alt+X: the keyboard is in "
                                          << (keyboard ? keyboard->metaObject()->className() : "nothing");
            EXPECT_NE(list->currentIndex(), caret) << "Down after Alt+X";
            QTest::keyClick(list, Qt::Key_Up);

            const std::string shown = shownBehindAndMarks(dlg);
            for (const Qt::Key letter : {Qt::Key_W, Qt::Key_A}) {
                altKey(window, letter);
                // A button reached by its key is shown pressed at once and clicked once it comes up.
                ASSERT_TRUE(QTest::qWaitFor([&] { return !buttonDown(dlg); }));
                EXPECT_EQ(shownBehindAndMarks(dlg), shown)
                    << "Alt+" << QKeySequence(letter).toString().toStdString();
            }
            EXPECT_EQ(QApplication::activeWindow(), window);

            altKey(window, Qt::Key_L);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list; })) << "Alt+L";
            print::PrintSelectionModel& model = window->model();
            const auto caretOnWorkType = [&] {
                return list->currentIndex().data(print::PrintSelectionModel::IdRole).toLongLong() == kosyuId;
            };
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < model.selection().size() && !caretOnWorkType(); ++i)
                QTest::keyClick(list, Qt::Key_Down);
            ASSERT_TRUE(caretOnWorkType());
            const int node = model.nodeIndex(list->currentIndex());
            const bool marked = model.selection().node(node).marked;
            testsupport::TypeMenuKeys(*list, Qt::Key_M, {Qt::Key_S});
            EXPECT_NE(model.selection().node(node).marked, marked) << "Alt+M, S";

            // A menu the key opens instead (the item menu's button taking Enter) is closed and told.
            bool menuOpened = false;
            QTimer::singleShot(0, [&] {
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    menuOpened = true;
                    popup->close();
                }
            });
            QTest::keyClick(list, c.closeKey);
            ASSERT_TRUE(testsupport::DeliverPostedEvents());
            EXPECT_FALSE(menuOpened);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }))
                << QKeySequence(c.closeKey).toString().toStdString() << " in the window";
            EXPECT_FALSE(dlg->panel()->kosyuSelectCheck()->isChecked());
            dlg->activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dlg; }));
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == dlg ? focus : dlg, Qt::Key_Escape);
        });
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        testsupport::TypeMenuKeys(frame, Qt::Key_F, {c.letter});
        waitForDialogs();
        EXPECT_EQ(workTypeMark(work, kosyuId), workTypeBefore == 0 ? print::PrintSelection::kMarkedFlag : 0);
        EXPECT_EQ(coverMark(work, "本社表紙"), coverBefore);
    }
    m_prompter.answer(framework::IDNO); // the new cover is not saved
}

} // namespace
