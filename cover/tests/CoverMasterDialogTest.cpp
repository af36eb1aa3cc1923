// The cover master dialog as its user meets it, on the shipped form database: the listing of each mode,
// the column widths kept in the profile, the new cover's name loop, and the master management of
// mode 1 (new, delete, rename, copy and paste through the clipboard, its menu from the mouse or the
// keyboard) checked in the database.
#include "cover/HyosiSelectDlg.h"
#include "cover/model/CoverClipText.h"
#include "cover/model/CoverMasters.h"
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "print/model/FormDatabase.h"
#include "testsupport/AccessKeys.h"
#include "testsupport/EstimateBuilder.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TestServices.h"
#include "testsupport/Typing.h"
#include "widgets/HyosiNewNameDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using cover::CHyosiSelectDlg;
using framework::IDCANCEL;
using framework::IDOK;
using framework::IDYES;

// Text entered through the input method, as Japanese is typed: it replaces the selected proposal.
void Commit(QLineEdit* field, const QString& text)
{
    testsupport::FocusField(field);
    // A commit string replaces the current selection, so the whole proposal is selected first.
    // Without this step the typed text would be inserted into the proposed name instead of taking
    // its place.
    field->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
    // A failed ASSERT leaves this helper and nothing more: the calling handler still goes on to
    // click OK, so the dialog closes and the test does not hang on it.
    ASSERT_EQ(field->text(), text);
}

class CoverMasterDialogTest : public ::testing::Test
{
protected:
    CoverMasterDialogTest()
    {
        m_services.settings.Modify(
            [](settings::SysSetData& s, settings::ProgramWideSettings&) { s.Option.ShowToolTip = 0; });
        // The seed has to be written before CreateMaster adds to the same file. m_formDb already
        // has its value here, because the members are initialised before the constructor body
        // runs.
        estdata::CreateFromSeed(m_formDb, print::kFormDatabaseSeed);
        // The first two names share the part before the underscore and differ in paper, so a new
        // cover sees them as the one master 表紙A. The third has no underscore and is listed among
        // the masters but not for a new cover.
        for (const char* name : {"表紙A_B5_横", "表紙A_A4_縦", "表紙B"})
            EXPECT_TRUE(cover::CreateMaster(m_services.records, m_formDb.string(), name));
        // The clipboard belongs to the application and outlives a fixture, so a cover copied by an
        // earlier test would otherwise still be there to paste.
        QApplication::clipboard()->clear();
    }

    // The dialog shown (not modal) as its caller sets it up.
    std::unique_ptr<CHyosiSelectDlg> open(int mode, const std::string& estimatePath = {})
    {
        auto dlg = std::make_unique<CHyosiSelectDlg>(m_services.services(), false);
        dlg->setMode(mode);
        dlg->setDatabasePath(m_formDb.string());
        dlg->setEstimatePath(estimatePath);
        // Mode and paths are set before the dialog is shown. show() returns at once instead of
        // waiting for the dialog to end, so the test can send its own clicks and read the result
        // afterwards.
        dlg->show();
        return dlg;
    }

    // The names come back in the order of the lines, so an index into the result is also a row of
    // the list. toStdString gives UTF-8, which is what the literals are compared with.
    static std::vector<std::string> names(const CHyosiSelectDlg& dlg)
    {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.list()->topLevelItemCount(); ++i)
            out.push_back(dlg.list()->topLevelItem(i)->text(0).toStdString());
        return out;
    }

    // Gives the first line whose name matches exactly, or -1 when there is none. The delete test
    // relies on -1 to see that a line is gone.
    static int rowOf(const CHyosiSelectDlg& dlg, const std::string& name)
    {
        for (int i = 0; i < dlg.list()->topLevelItemCount(); ++i)
            if (dlg.list()->topLevelItem(i)->text(0).toStdString() == name)
                return i;
        return -1;
    }

    // A click on the line of that name.
    static void clickLine(CHyosiSelectDlg& dlg, const std::string& name)
    {
        const int row = rowOf(dlg, name);
        ASSERT_GE(row, 0) << name;
        QTreeWidgetItem* item = dlg.list()->topLevelItem(row);
        // The click is aimed at a point of the viewport. A line scrolled out of sight has its
        // rectangle outside it, so the line is brought into view before the rectangle is read.
        dlg.list()->scrollToItem(item);
        QTest::mouseClick(dlg.list()->viewport(), Qt::LeftButton, {},
                          dlg.list()->visualItemRect(item).center());
        ASSERT_TRUE(item->isSelected());
    }

    // A right click on the line of that name, choosing the popup entry.
    static void chooseOnLine(CHyosiSelectDlg& dlg, const std::string& name, const char* entry)
    {
        // The context menu event is sent alone, without the mouse press that would come before it
        // on a real right click. The left click therefore makes the line the selected one first.
        clickLine(dlg, name);
        const QPoint at = dlg.list()->visualItemRect(dlg.list()->topLevelItem(rowOf(dlg, name))).center();
        // The choice is arranged before the event is sent, because the menu opens while that event
        // is being handled.
        testsupport::ChooseInNextPopup(QString::fromUtf8(entry));
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, dlg.list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(dlg.list()->viewport(), &click);
    }

    // The next name dialog: typed replaces the proposed name, then OK (or Cancel).
    void nameDialog(const QString& typed, bool ok = true, std::string* proposed = nullptr)
    {
        // Handlers serve the dialogs in the order they were added, so several calls in a row
        // script several name dialogs. The text is captured by value, but proposed is a pointer
        // and its string must live until the dialog has been served.
        m_dialogs.then<CHyosiNewNameDlg>([typed, ok, proposed](CHyosiNewNameDlg* d) {
            // The proposal is read before Commit overwrites the field.
            if (proposed)
                *proposed = d->name();
            if (!ok) {
                // The click is queued so that this handler returns before the dialog starts to
                // close.
                QMetaObject::invokeMethod(d->cancelButton(), "click", Qt::QueuedConnection);
                return;
            }
            Commit(d->nameField(), typed);
            QMetaObject::invokeMethod(d->okButton(), "click", Qt::QueuedConnection);
        });
    }

    int rows(const std::string& sql, const std::string& name)
    {
        // The file is opened anew for each query, so the count shows what the database holds and
        // not what the dialog believes. The statement must take the name as its one parameter and
        // give a number in its first column.
        return static_cast<int>(platform::db::Database::open(m_formDb)->queryValue(sql, {name})->toInt64());
    }
    // Counts the layouts of exactly that name: 0 means deleted or renamed away, and 2 would mean
    // that a clash was let through.
    int layouts(const std::string& name)
    {
        return rows("SELECT COUNT(*) FROM HyosiTable WHERE HyosiName = ?1", name);
    }
    // Items carry a TableID and no name, so they are reached through their layout's row. A name
    // without a layout gives 0.
    int items(const std::string& name)
    {
        return rows("SELECT COUNT(*) FROM HyosiData d JOIN HyosiTable t ON t.TableID = d.TableID"
                    " WHERE t.HyosiName = ?1",
                    name);
    }

    void waitForDialogs()
    {
        // Runs the event loop until each scripted dialog has been served, for at most 20000 ms. A
        // timeout is recorded as a failure, but the test continues.
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_dialogs.done(); }, 20000));
    }

    testsupport::TestServices m_services;
    // Must stay below m_services, whose records are needed to work out the path: members are
    // initialised in the order they are declared.
    std::filesystem::path m_formDb = print::FormDatabasePath(m_services.records);
    testsupport::ModalDialogs m_dialogs;
};

// The three dialogs read the same database, so the differences between their lists come from the
// mode alone.
TEST_F(CoverMasterDialogTest, EachModeListsItsLayoutsWithTheirKinds)
{
    const auto newCover = open(CHyosiSelectDlg::NewCover);
    EXPECT_EQ(newCover->windowTitle().toStdString(), "表紙新規作成");
    // The dialog itself has been shown, so isVisible() being false means that the button was
    // hidden on purpose and not just that its window is closed.
    EXPECT_FALSE(dialogs::findControl<QPushButton>(newCover.get(), CHyosiSelectDlg::IDC_NEW)->isVisible());
    EXPECT_FALSE(dialogs::findControl<QPushButton>(newCover.get(), CHyosiSelectDlg::IDC_DELETE)->isVisible());
    const std::vector<std::string> masters = names(*newCover);
    EXPECT_EQ(std::count(masters.begin(), masters.end(), "表紙A"), 1) << "two papers of one master: one line";
    EXPECT_EQ(std::count(masters.begin(), masters.end(), "表紙B"), 0) << "a name without \"_\" is no master";
    EXPECT_NE(std::find(masters.begin(), masters.end(), "見積書表紙"), masters.end());
    EXPECT_EQ(std::find(masters.begin(), masters.end(), "見積内訳書"), masters.end()) << "no print forms";
    const int row = rowOf(*newCover, "表紙A");
    ASSERT_GE(row, 0);
    EXPECT_EQ(newCover->list()->topLevelItem(row)->text(1).toStdString(), "見積書表紙");
    EXPECT_TRUE(newCover->list()->topLevelItem(0)->isSelected()) << "the first line is chosen";
    EXPECT_TRUE(testsupport::AccessKeyFaults(*newCover).empty());

    const auto managed = open(CHyosiSelectDlg::Masters);
    EXPECT_EQ(managed->windowTitle().toStdString(), "表紙マスター選択");
    EXPECT_TRUE(dialogs::findControl<QPushButton>(managed.get(), CHyosiSelectDlg::IDC_NEW)->isVisible());
    const std::vector<std::string> whole = names(*managed);
    for (const char* name : {"表紙A_B5_横", "表紙A_A4_縦", "表紙B"})
        EXPECT_NE(std::find(whole.begin(), whole.end(), name), whole.end()) << name;

    const auto forms = open(CHyosiSelectDlg::Forms);
    EXPECT_EQ(forms->windowTitle().toStdString(), "ﾌｫｰﾑ選択");
    EXPECT_EQ(forms->listLabel()->text().toStdString(), "ﾌｫｰﾑ一覧(&S)");
    const std::vector<std::string> all = names(*forms);
    // The form is found by the beginning of its name: find() == 0 accepts whatever follows 見積内訳書,
    // but not a name that has it further on.
    const auto form =
        std::find_if(all.begin(), all.end(), [](const std::string& n) { return n.find("見積内訳書") == 0; });
    ASSERT_NE(form, all.end());
    // The distance from the start of the names is the row, since names() keeps the order of the
    // list.
    EXPECT_EQ(forms->list()->topLevelItem(static_cast<int>(form - all.begin()))->text(1).toStdString(),
              "見積･原価ﾌｫｰﾑ");
}

TEST_F(CoverMasterDialogTest, TheColumnWidthsComeFromTheProfileAndGoBackOnOkAndCancel)
{
    {
        // The profile starts without widths, so this first dialog shows the defaults 200 and 75.
        // The block destroys it before the second dialog reads the profile.
        const auto dlg = open(CHyosiSelectDlg::Masters);
        EXPECT_EQ(dlg->list()->columnWidth(0), 200);
        EXPECT_EQ(dlg->list()->columnWidth(1), 75);
        dlg->list()->setColumnWidth(0, 230);
        // Control 2 is Cancel and control 1, used further down, is OK, as the two results show.
        QTest::mouseClick(dialogs::findControl<QPushButton>(dlg.get(), 2), Qt::LeftButton);
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
    }
    // The default passed here is 0, so a width that was not written reads as 0 and fails the
    // check. The second column was left alone and is still written, with its 75.
    EXPECT_EQ(m_services.profile.GetProfileInt("SYSTEMDATA", "HyosiSltNameClm", 0), 230);
    EXPECT_EQ(m_services.profile.GetProfileInt("SYSTEMDATA", "HyosiSltTypeClm", 0), 75);
    const auto dlg = open(CHyosiSelectDlg::Masters);
    EXPECT_EQ(dlg->list()->columnWidth(0), 230);
    dlg->list()->setColumnWidth(1, 90);
    clickLine(*dlg, "表紙B");
    QTest::mouseClick(dialogs::findControl<QPushButton>(dlg.get(), 1), Qt::LeftButton);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->selectedName(), "表紙B");
    EXPECT_EQ(m_services.profile.GetProfileInt("SYSTEMDATA", "HyosiSltTypeClm", 0), 90);
}

TEST_F(CoverMasterDialogTest, ANewCoverNeedsANameWithoutUnderscoreThatTheEstimateDoesNotHold)
{
    testsupport::TempDir folder;
    const testsupport::BuiltEstimate built = testsupport::BuildEstimate(folder.file("e.QV1"), "W 基礎\n");
    // Gives the estimate a cover named 本社表紙, so that this name clashes below although the form
    // database has no part in the clash.
    ASSERT_TRUE(
        cover::CopyLayout(m_services.records, m_formDb.string(), "見積書表紙_B5_横", built.path, "本社表紙"));

    const auto dlg = open(CHyosiSelectDlg::NewCover, built.path);
    clickLine(*dlg, "表紙A");
    std::string proposed;
    // One click on OK leads through all three name dialogs: 表紙_1 is refused for its underscore,
    // 本社表紙 because the estimate has it, and the third name is accepted. All of them are scripted
    // before the click.
    nameDialog("表紙_1", true, &proposed);
    nameDialog("本社表紙");
    nameDialog("社長's表紙");
    // One answer for each refusal. After OK on the message the name is asked again.
    m_services.prompter.answer({IDOK, IDOK});
    QTest::mouseClick(dialogs::findControl<QPushButton>(dlg.get(), 1), Qt::LeftButton);
    waitForDialogs();
    EXPECT_EQ(proposed, "表紙A") << "the master's name is proposed";
    const auto& shown = m_services.prompter.shown();
    // Exactly two messages also shows that the third name, quote included, passed without one. The
    // ASSERT protects the indexing below.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "表紙名に _ は使用できません\n別の表紙名を入力して下さい。");
    EXPECT_EQ(shown[0].caption, "表紙新規作成");
    EXPECT_EQ(shown[0].flags & framework::MB_ICONMASK, framework::MB_ICONERROR);
    EXPECT_EQ(
        shown[1].text,
        "表紙名[本社表紙]\n同一の表紙名が既に有るため新規作成出来ません\n。別の表紙名を入力して下さい。");
    EXPECT_EQ(shown[1].caption, "表紙新規作成");
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(dlg->nameAccepted());
    EXPECT_EQ(dlg->selectedName(), "表紙A");
    EXPECT_EQ(dlg->selectedType(), 0);
    EXPECT_EQ(dlg->newName(), "社長’s表紙") << "the quote becomes the typographic one";

    // Cancel in the name dialog cancels the whole step.
    const auto again = open(CHyosiSelectDlg::NewCover, built.path);
    // The empty text is not used: with ok false the handler clicks Cancel before it would type
    // anything.
    nameDialog({}, false);
    QTest::mouseClick(dialogs::findControl<QPushButton>(again.get(), 1), Qt::LeftButton);
    waitForDialogs();
    EXPECT_EQ(again->result(), QDialog::Rejected);
    EXPECT_FALSE(again->nameAccepted());
}

TEST_F(CoverMasterDialogTest, ANewMasterTakesAFreeNameOnly)
{
    const auto dlg = open(CHyosiSelectDlg::Masters);
    // The first name is one of the fixture's masters and is refused; the second is free. The
    // single answer below closes the message between the two dialogs.
    nameDialog("表紙A_B5_横");
    nameDialog("表紙_新");
    m_services.prompter.answer(IDOK);
    QTest::mouseClick(dialogs::findControl<QPushButton>(dlg.get(), CHyosiSelectDlg::IDC_NEW), Qt::LeftButton);
    waitForDialogs();
    ASSERT_EQ(m_services.prompter.shown().size(), 1u);
    EXPECT_EQ(
        m_services.prompter.shown()[0].text,
        "表紙名[表紙A_B5_横]\n同一の表紙名が既に有るため新規作成出来ません\n。別の表紙名を入力して下さい。");
    EXPECT_EQ(m_services.prompter.shown()[0].caption, "表紙新規作成");
    EXPECT_EQ(layouts("表紙A_B5_横"), 1) << "no second master of the name";
    EXPECT_EQ(dlg->result(), QDialog::Accepted) << "the new master is opened by the caller";
    EXPECT_TRUE(dlg->nameAccepted());
    EXPECT_EQ(dlg->selectedName(), "表紙_新") << "an underscore is a master's own business";
    EXPECT_EQ(layouts("表紙_新"), 1);
}

// The steps build on each other: 見積書表紙_B5_横 is pasted as 写し_B5_横, which is renamed to 控え_B5_横 and
// then deleted. A step that is moved or removed takes away the line the next one works on.
TEST_F(CoverMasterDialogTest, MastersAreCopiedPastedRenamedAndDeletedInOneDialog)
{
    const auto dlg = open(CHyosiSelectDlg::Masters);
    const int sourceItems = items("見積書表紙_B5_横");
    // With no items in the source, the later comparison of the copy's items would hold as 0 == 0
    // and show nothing.
    ASSERT_GT(sourceItems, 0);

    // Copy, then paste: the old name is refused until it is changed.
    chooseOnLine(*dlg, "見積書表紙_B5_横", "コピー(&C)");
    ASSERT_TRUE(CHyosiSelectDlg::ClipboardHoldsCover());
    nameDialog("見積書表紙_B5_横");
    nameDialog("写し_B5_横");
    m_services.prompter.answer(IDOK);
    // The paste is chosen on 表紙B, but the layout comes from the clipboard: the line under the
    // mouse does not decide what is added.
    chooseOnLine(*dlg, "表紙B", "貼り付け(&P)");
    waitForDialogs();
    ASSERT_EQ(m_services.prompter.shown().size(), 1u);
    EXPECT_EQ(m_services.prompter.shown()[0].text,
              "表紙名[見積書表紙_B5_横]"
              "\n同一の表紙名が既に有るため貼り付け出来ません\n。別の表紙名を入力して下さい。");
    // The message offers a choice: OK asks for another name, as here, and Cancel gives up the
    // paste, as in the next step.
    EXPECT_EQ(m_services.prompter.shown()[0].flags & framework::MB_TYPEMASK, framework::MB_OKCANCEL);
    ASSERT_GE(rowOf(*dlg, "写し_B5_横"), 0);
    EXPECT_EQ(dlg->list()->topLevelItem(rowOf(*dlg, "写し_B5_横"))->text(1).toStdString(), "見積書表紙");
    EXPECT_EQ(layouts("写し_B5_横"), 1);
    EXPECT_EQ(items("写し_B5_横"), sourceItems) << "the items come with the layout";

    // Paste again, cancelled at the clash: nothing is added.
    nameDialog("写し_B5_横");
    m_services.prompter.answer(IDCANCEL);
    chooseOnLine(*dlg, "表紙B", "貼り付け(&P)");
    waitForDialogs();
    EXPECT_EQ(layouts("写し_B5_横"), 1);

    // Rename: to a name in use refused, then to a free one.
    const int row = rowOf(*dlg, "写し_B5_横");
    // One name is scripted for one message. Unlike the paste, a refused rename ends there, and the
    // free name below is given by choosing the menu entry again.
    nameDialog("表紙B");
    m_services.prompter.answer(IDOK);
    chooseOnLine(*dlg, "写し_B5_横", "マスター名変更(&R)");
    waitForDialogs();
    // The prompter keeps the messages of the earlier steps too, so the latest one is taken from
    // the back.
    EXPECT_EQ(m_services.prompter.shown().back().text,
              "表紙名[表紙B]\n同一の表紙名が既に有るため変更出来ません\n。別の表紙名を入力して下さい。");
    EXPECT_EQ(m_services.prompter.shown().back().caption, "表紙名変更");
    EXPECT_EQ(layouts("写し_B5_横"), 1);
    nameDialog("控え_B5_横");
    chooseOnLine(*dlg, "写し_B5_横", "マスター名変更(&R)");
    waitForDialogs();
    EXPECT_EQ(rowOf(*dlg, "控え_B5_横"), row) << "the line keeps its place";
    EXPECT_EQ(dlg->list()->topLevelItem(row)->text(1).toStdString(), "見積書表紙");
    EXPECT_EQ(layouts("写し_B5_横"), 0);
    EXPECT_EQ(layouts("控え_B5_横"), 1);

    // Delete, after the question.
    m_services.prompter.answer(IDYES);
    // The delete button acts on the selected line, so the line is clicked first. The question is
    // answered by the prompter during the click, and the result can be checked without waiting.
    clickLine(*dlg, "控え_B5_横");
    QTest::mouseClick(dialogs::findControl<QPushButton>(dlg.get(), CHyosiSelectDlg::IDC_DELETE),
                      Qt::LeftButton);
    EXPECT_EQ(m_services.prompter.shown().back().text, "表紙 [控え_B5_横] を削除します。よろしいですか？");
    EXPECT_EQ(m_services.prompter.shown().back().caption, "削除確認");
    EXPECT_EQ(rowOf(*dlg, "控え_B5_横"), -1);
    EXPECT_EQ(layouts("控え_B5_横"), 0);
    EXPECT_EQ(items("控え_B5_横"), 0);
    EXPECT_EQ(items("見積書表紙_B5_横"), sourceItems) << "the source is untouched";
}

// The list's menu from the keyboard (the menu key, Shift+F10): at the current line, with its entries
// enabled as with the mouse; the copy chosen there puts the line's layout on the clipboard.
TEST_F(CoverMasterDialogTest, TheListMenuOpensFromTheKeyboardAtTheCurrentLine)
{
    QApplication::clipboard()->clear();
    const auto dlg = open(CHyosiSelectDlg::Masters);
    clickLine(*dlg, "見積書表紙_B5_横");
    // Taken in viewport coordinates, the same ones the menu's position is mapped back to below.
    const QRect line = dlg->list()->visualItemRect(dlg->list()->currentItem());
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
        bool shown = false;
        // The timer is set before the key is sent and fires once the event loop runs again, which
        // happens while the menu is open. A failed ASSERT in here leaves just the lambda, and
        // shown then stays false and reports it.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            shown = true;
            const QPoint at = dlg->list()->viewport()->mapFromGlobal(menu->pos());
            EXPECT_GE(at.y(), line.top());
            // One pixel below the line is still accepted, for a menu that opens directly under it.
            EXPECT_LE(at.y(), line.bottom() + 1);
            QStringList enabled;
            for (QAction* a : menu->actions())
                if (a->isEnabled())
                    enabled << a->text();
            // The clipboard was emptied at the start, so paste is not among the enabled entries.
            EXPECT_EQ(enabled,
                      (QStringList{QStringLiteral("コピー(&C)"), QStringLiteral("マスター名変更(&R)")}));
            menu->close();
        });
        QTest::keyClick(dlg->list(), key.key(), key.keyboardModifiers());
        EXPECT_TRUE(shown);
    }
    testsupport::ChooseInNextPopup(QStringLiteral("コピー(&C)"));
    QTest::keyClick(dlg->list(), Qt::Key_Menu);
    EXPECT_TRUE(CHyosiSelectDlg::ClipboardHoldsCover());
}

TEST_F(CoverMasterDialogTest, APasteOfAnythingButACoverChangesNothing)
{
    testsupport::TempDir folder;
    const std::string notADatabase = folder.file("plain.txt").string();
    {
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before a paste tries to open it.
        std::ofstream(notADatabase) << "no database";
    }
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const auto clip = [](const std::string& path, const std::string& name) {
        const auto bytes = cover::CoverClipText{path, name}.Serialize();
        return QByteArray(reinterpret_cast<const char*>(bytes->data()),
                          static_cast<qsizetype>(bytes->size()));
    };
    // In the first case the length byte 0x40 announces 64 bytes while 5 follow; the explicit size
    // 6 keeps the final NUL in the array. The last three are well formed and fail later, at the
    // file or at the name.
    const Case cases[] = {
        {"a length past the data", QByteArray("\x40/tmp\0", 6)},
        {"no terminating NUL", clip(m_formDb.string(), "表紙B").chopped(1)},
        {"a file that is no database", clip(notADatabase, "表紙B")},
        {"a file that is gone", clip(folder.file("gone.mdb").string(), "表紙B")},
        {"a name the database lacks", clip(m_formDb.string(), "無い表紙")},
    };
    const auto dlg = open(CHyosiSelectDlg::Masters);
    const std::vector<std::string> before = names(*dlg);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clipboard takes ownership of the data, so each case allocates its own and does not
        // delete it.
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(cover::CoverClipText::kMimeType), c.bytes);
        QApplication::clipboard()->setMimeData(data);
        chooseOnLine(*dlg, "表紙B", "貼り付け(&P)");
        // Lets work that the paste may have queued run before the list is compared.
        QApplication::processEvents();
        EXPECT_EQ(names(*dlg), before);
    }
    EXPECT_TRUE(m_services.prompter.shown().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no name was asked";
}

TEST_F(CoverMasterDialogTest, ADatabasePathTooLongForTheCoverFormatIsNotCopied)
{
    testsupport::TempDir folder;
    // The two folder names, the file name and three separators make 120 + 120 + 11 + 3 = 254
    // bytes, and the temporary folder's own path takes the total over the limit. Two folders are
    // used because file systems commonly limit a single name to 255.
    const std::filesystem::path deep = folder.path() / std::string(120, 'a') / std::string(120, 'b');
    std::filesystem::create_directories(deep);
    const std::filesystem::path longDb = deep / "FormMst.mdb";
    std::filesystem::copy_file(m_formDb, longDb);
    ASSERT_GT(longDb.string().size(), cover::CoverClipText::kMaxPathBytes);
    // Something recognisable is put on the clipboard, so the test can tell a copy that was refused
    // from one that emptied the clipboard first.
    auto* before = new QMimeData;
    before->setText(QStringLiteral("kept"));
    QApplication::clipboard()->setMimeData(before);

    // Built by hand because open() would set the fixture's own database path.
    CHyosiSelectDlg dlg(m_services.services(), false);
    dlg.setMode(CHyosiSelectDlg::Masters);
    dlg.setDatabasePath(longDb.string());
    dlg.show();
    m_services.prompter.answer(IDOK);
    chooseOnLine(dlg, "表紙B", "コピー(&C)");
    ASSERT_EQ(m_services.prompter.shown().size(), 1u);
    EXPECT_NE(m_services.prompter.shown()[0].text.find("255"), std::string::npos);
    EXPECT_FALSE(CHyosiSelectDlg::ClipboardHoldsCover());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "kept");
}

} // namespace
