// The print settings dialogs: the caption editors and lists, the column caption sets of Koumoku.mdb,
// the form groups and their forms, the form properties and the font details.
#include "data/SeedFiles.h"
#include "framework/core/ScriptedPrompter.h"
#include "platform/db/Database.h"
#include "print/FKoumokuEditDlg.h"
#include "print/FontExSetDlg.h"
#include "print/FormGrpSetDlg.h"
#include "print/FormParaSetDlg.h"
#include "print/FormSetDlg.h"
#include "print/KounokuSaveDlg.h"
#include "print/PrintCaptionEditor.h"
#include "print/PrtHyosiSltDlg.h"
#include "print/model/CaptionSetFile.h"
#include "print/model/PrintCaptionRows.h"
#include "print/model/tests/PrintFixture.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace printtest;

namespace {

// The flag values are picked to cover both wordings: 7 sets the three low bits and 8 sets none of
// them, so columns 2 to 4 differ between the first two rows.
TEST(PrintCaptionRows, TheListsShowTheFlagsInWords)
{
    settings::EstSetData s;
    s.UchiwakeStr[0] = {"内訳", 7};
    s.UchiwakeStr[1] = {"内訳2", 8};
    const auto rows = print::UchiwakeStrRows(s);
    // An ASSERT, because the next checks index into rows and must not run on a shorter result.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::array<std::string, 5>{"1階層", "内訳", "名称欄", "する", "なし"}));
    EXPECT_EQ(rows[1], (std::array<std::string, 5>{"2階層", "内訳2", "摘要欄", "しない", "印刷"}));
    // The flag argument adds one row at the end: 14 rows without it, 15 with it, so the extra row
    // is found at index 14.
    EXPECT_EQ(print::TotalStrRows(s, false).size(), 14u);
    EXPECT_EQ(print::TotalStrRows(s, true).size(), 15u);
    EXPECT_EQ(print::TotalStrRows(s, true)[14][0], "全合計(最終頁)");
}

TEST(PrintCaptionEditor, EditsItsOwnCopyRowByRowAndKeepsTheWidthsEvenOnCancel)
{
    settings::EstSetData s;
    print::CPrtStrEditDlg dlg(s, {25, 93, 25, 17, 33}, false);
    // The start row must be set before OnInitDialog, which selects it. Rows count from 0, so row 1
    // carries the label of 2階層.
    dlg.setStartRow(1);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.currentRow(), 1);
    EXPECT_EQ(dlg.textLabel()->text(), "2階層の内訳文字(&E)");
    dlg.textField()->setText(QStringLiteral("二階層の内訳"));
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand to
    // make the editor take the new text.
    emit dlg.textField()->textEdited(dlg.textField()->text());
    dlg.nameColumn()->click();
    dlg.printCheck()->click();
    // Moving to row 2 must leave the edits with row 1. The checks that follow read row 1 from the
    // settings copy and from the list, which have to agree.
    dlg.selectRow(2);
    EXPECT_EQ(dlg.settings().UchiwakeStr[1].Text.str(), "二階層の内訳")
        << "typed into the row that was current";
    EXPECT_EQ(dlg.settings().UchiwakeStr[1].Flag, 2 | 4) << "name column, not printed, lowest bit kept";
    EXPECT_EQ(dlg.list()->topLevelItem(1)->text(2), "名称欄");
    EXPECT_EQ(dlg.list()->topLevelItem(1)->text(3), "しない");
    // Thirteen characters go in and twelve come back. The limit of 24 counts two bytes per kanji,
    // as in Shift-JIS; in UTF-8 the twelve would take 36.
    dlg.textField()->setText(QString::fromUtf8("一二三四五六七八九十一二三"));
    emit dlg.textField()->textEdited(dlg.textField()->text());
    EXPECT_EQ(dlg.settings().UchiwakeStr[2].Text.str(), "一二三四五六七八九十一二") << "at most 24 bytes";

    dlg.list()->setColumnWidth(1, 140);
    // Button 2 is Cancel. The dragged width of 140 is still reported by columnWidths(), while the
    // caption edits stay in the dialog's copy and s keeps its default text.
    QTest::mouseClick(dialogs::findControl<QPushButton>(&dlg, 2), Qt::LeftButton);
    EXPECT_EQ(dlg.columnWidths()[1], 140);
    EXPECT_EQ(s.UchiwakeStr[1].Text.str(), settings::kUchiwakeDefaults[1].Text)
        << "the opener's record is untouched";

    print::CGPrtStrEditDlg totals(s, {33, 93, 25}, false, false);
    totals.OnInitDialog();
    EXPECT_EQ(totals.list()->topLevelItemCount(), 14);
    EXPECT_EQ(totals.windowTitle(), "合計文字列の編集");
}

// GoogleTest builds a new fixture object for each test, so the caption database is created from
// its seed again before each body and one test's deletions don't reach the next.
class CaptionSetEditorTest : public PrintFixture
{
protected:
    CaptionSetEditorTest()
    {
        estdata::CreateFromSeed(print::CaptionDatabasePath(m_host), print::kCaptionDatabaseSeed);
    }

    // Answers the save-name dialog with name, then Save.
    print::CFKoumokuEditDlg::SaveRunner saveAs(std::string name, bool* saved = nullptr)
    {
        // The name is captured by value, but saved is a plain pointer, so the flag it points to
        // must outlive the runner. Save()'s result decides both the flag and the dialog code
        // handed back.
        return [name, saved](print::CKounokuSaveDlg& dlg) {
            dlg.nameField()->setText(QString::fromStdString(name));
            const bool ok = dlg.Save();
            if (saved)
                *saved = ok;
            return ok ? QDialog::Accepted : QDialog::Rejected;
        };
    }
    // Counts in the database, not in the dialog's list, so it shows what was really stored. The
    // name is bound as ?1, so a quote in it needs no escaping.
    long rows(const std::string& name)
    {
        return static_cast<long>(
            platform::db::Database::open(print::CaptionDatabasePath(m_host))
                ->queryValue("SELECT count(*) FROM koumoku WHERE KoumokuName = ?1", {name})
                ->toInt64());
    }
};

TEST_F(CaptionSetEditorTest, SavingAndDeletingSetsAndWhatIsRefused)
{
    // The seeded rows are removed before the dialog opens, so that OnInitDialog meets an empty
    // table and has to supply the standard set itself.
    platform::db::Database::open(print::CaptionDatabasePath(m_host))->execute("DELETE FROM koumoku");
    bool saved = false;
    std::string next = "自社'項目";
    print::CFKoumokuEditDlg dlg(m_host, "無い名前", false,
                                [&](print::CKounokuSaveDlg& save) { return saveAs(next, &saved)(save); });
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.names()->count(), 1) << "an empty table gets the standard set";
    EXPECT_EQ(dlg.names()->currentText().toStdString(), CFormKoumoku::kStandardName);
    EXPECT_EQ(dlg.captionField(1)->text().toStdString(), CFormKoumoku::StandardCaptions()[1]);

    dlg.captionField(1)->setText(QStringLiteral("品名"));
    dlg.Save();
    EXPECT_TRUE(saved);
    EXPECT_EQ(rows("自社'項目"), 1) << "a name with a quote is its own";
    EXPECT_EQ(dlg.names()->currentText(), QStringLiteral("自社'項目"));

    // Two refused names in turn: one of blanks and the reserved standard name. Each refusal shows
    // one message, so afterwards the blank name's text is second from the end and the standard
    // name's is last.
    for (const std::string& refused : {std::string("  "), std::string(CFormKoumoku::kStandardName)}) {
        next = refused;
        dlg.Save();
        EXPECT_FALSE(saved) << refused;
    }
    EXPECT_EQ(m_host.m_messages[m_host.m_messages.size() - 2].text, "保存名を入力してください");
    EXPECT_EQ(m_host.m_messages.back().text,
              "保存名[標準項目(変更削除不可)]には保存できません、他の保存名で保存してくさい。");

    next = "自社'項目";
    // The answer is queued before Save(), because the overwrite question is asked and answered
    // inside that call.
    m_host.m_answers.push_back(framework::IDNO);
    dlg.Save();
    EXPECT_FALSE(saved) << "No keeps the set and the dialog";
    EXPECT_EQ(m_host.m_messages.back().text, "保存名[自社'項目]で上書保存します、よろしいですか。");

    // Choosing another set after an edit asks first; No drops the edit.
    dlg.captionField(2)->setText(QStringLiteral("仕様"));
    // QLineEdit::setText clears the modified mark, so it is set again by hand; otherwise the field
    // would not look edited by the user when another set is chosen.
    dlg.captionField(2)->setModified(true);
    m_host.m_answers.push_back(framework::IDNO);
    dlg.ChooseSet(dlg.names()->findText(QString::fromUtf8(CFormKoumoku::kStandardName)));
    EXPECT_EQ(m_host.m_messages.back().text, "明細項目が変更されています、保存しますか?");
    // Field 2 shows the standard set's own caption again, so the switch went ahead and 仕様 was
    // dropped.
    EXPECT_EQ(dlg.captionField(2)->text().toStdString(), CFormKoumoku::StandardCaptions()[2]);

    m_host.m_answers.push_back(framework::IDOK);
    dlg.Delete();
    EXPECT_EQ(m_host.m_messages.back().text, "保存名[標準項目(変更削除不可)]には削除できません。");
    // The standard set was just refused, so the saved set has to be chosen before the delete that
    // is meant to succeed.
    dlg.ChooseSet(dlg.names()->findText(QStringLiteral("自社'項目")));
    m_host.m_answers.push_back(framework::IDYES);
    dlg.Delete();
    EXPECT_EQ(rows("自社'項目"), 0);
    // The list went from one entry to two with the save and is back to one, leaving index 0 as the
    // selection.
    EXPECT_EQ(dlg.names()->count(), 1);
    EXPECT_EQ(dlg.names()->currentIndex(), 0) << "the entry before the deleted last one";
    EXPECT_TRUE(dlg.changed());
}

TEST_F(CaptionSetEditorTest, AChangingRunRefreshesTheRepairCopyAndOkReturnsTheChosenSet)
{
    const auto backup = print::CaptionBackupPath(m_host);
    {
        // The dialog lives in an inner block because the backup is written when it is destroyed.
        // Even after OK the file must not exist yet; it appears once the block ends.
        print::CFKoumokuEditDlg dlg(m_host, CFormKoumoku::kStandardName, false, saveAs("見積用"));
        dlg.OnInitDialog();
        dlg.captionField(0)->setText(QStringLiteral("番号"));
        dlg.Save();
        QTest::mouseClick(dialogs::findControl<QPushButton>(&dlg, 1), Qt::LeftButton);
        EXPECT_EQ(dlg.resultName(), "見積用");
        EXPECT_EQ(dlg.resultCaptions()[0], "番号");
        EXPECT_FALSE(std::filesystem::exists(backup));
    }
    EXPECT_TRUE(std::filesystem::exists(backup)) << "written when the editor goes";

    // With the database gone, a new editor must still open: it reports the missing file and turns
    // OK off, leaving Cancel as the way out.
    std::filesystem::remove(print::CaptionDatabasePath(m_host));
    print::CFKoumokuEditDlg missing(m_host, "見積用", false);
    missing.OnInitDialog();
    EXPECT_EQ(m_host.m_messages.back().text, "項目名設定ﾌｧｲﾙが見つかりません。\n項目名の設定はできません。");
    EXPECT_FALSE(dialogs::findControl<QPushButton>(&missing, 1)->isEnabled());
    EXPECT_TRUE(dialogs::findControl<QPushButton>(&missing, 2)->isEnabled()) << "only Cancel works";
}

// Adds direct SQL access to the form database in the fixture's directory, so the tests can compare
// what the dialogs show with what is stored.
class FormGroupDialogsTest : public PrintFixture
{
protected:
    std::string database() const { return (m_dir.path() / print::kFormDatabaseName).string(); }
    long queryLong(const std::string& sql) { return queryLong(sql, {}); }
    long queryLong(const std::string& sql, std::initializer_list<platform::db::Value> args)
    {
        return static_cast<long>(platform::db::Database::open(database())->queryValue(sql, args)->toInt64());
    }
};

// The name callback hands out the queued names one by one and gives nullopt when they run out,
// which stands for a cancelled name entry.
TEST_F(FormGroupDialogsTest, GroupsAreMadeRenamedAndDeletedButTheStandardGroupStays)
{
    std::vector<std::string> names{"標準ﾌｫｰﾑ", "新グループ"};
    std::vector<std::string> edited;
    print::CFormGrpSetDlg dlg(
        m_host,
        [&](const std::string&) -> std::optional<std::string> {
            if (names.empty())
                return std::nullopt;
            std::string n = names.front();
            names.erase(names.begin());
            return n;
        },
        [&](long, const std::string& name) { edited.push_back(name); });
    dlg.OnInitDialog();
    const int before = dlg.list()->count();
    ASSERT_GE(before, 2);
    // One call uses up both names: 標準ﾌｫｰﾑ is already taken and brings the message, then the dialog
    // asks again and gets 新グループ. Hence one new row and one call of the edit callback.
    dlg.NewGroup();
    EXPECT_EQ(m_host.m_messages.back().text,
              "[標準ﾌｫｰﾑ]と同一のｸﾞﾙｰﾌﾟ名が有るため新規作成できません。別のｸﾞﾙｰﾌﾟ名を入力してください。");
    EXPECT_EQ(dlg.list()->count(), before + 1);
    EXPECT_EQ(edited, (std::vector<std::string>{"新グループ"})) << "its forms are edited next";

    dlg.list()->setCurrentRow(0);
    ASSERT_EQ(dlg.list()->currentItem()->text(), QStringLiteral("標準ﾌｫｰﾑ"));
    dlg.DeleteGroup();
    EXPECT_EQ(m_host.m_messages.back().text, "[標準ﾌｫｰﾑ]は削除できません。");
    // The queue was emptied by NewGroup(), so it is refilled before the rename asks for a name.
    names = {"標準"};
    dlg.RenameGroup();
    EXPECT_EQ(dlg.list()->item(0)->text(), QStringLiteral("標準"))
        << "renaming the standard group is allowed";
    EXPECT_EQ(queryLong("SELECT count(*) FROM FormSetTable WHERE FormSetName = ?1", {std::string("標準")}),
              1);

    // The new group is the last row, so deleting it after Yes brings the count back to before.
    dlg.list()->setCurrentRow(dlg.list()->count() - 1);
    m_host.m_answers.push_back(framework::IDYES);
    dlg.DeleteGroup();
    EXPECT_EQ(dlg.list()->count(), before);
    EXPECT_EQ(
        queryLong("SELECT count(*) FROM FormSetTable WHERE FormSetName = ?1", {std::string("新グループ")}),
        0);

    platform::db::Database::open(database())->execute("DELETE FROM FormSetTable");
    print::CFormGrpSetDlg empty(m_host);
    empty.OnInitDialog();
    EXPECT_FALSE(dialogs::findControl(&empty, 1)->isEnabled()) << "without groups 終了 and 削除 are off";
    EXPECT_FALSE(dialogs::findControl(&empty, print::CFormGrpSetDlg::IDC_DELETE)->isEnabled());
}

TEST_F(FormGroupDialogsTest, TheFormsOfAGroupAreKeptPerTypeUntilOk)
{
    platform::db::Database::open(database())
        ->execute("INSERT INTO FormSetTable (FormSetName, Type) VALUES ('試験', 0)");
    const long id = queryLong("SELECT FormSetID FROM FormSetTable WHERE FormSetName = '試験'");
    {
        print::CFormSetDlg dlg(m_host, database(), id, "試験");
        dlg.OnInitDialog();
        // Opening the dialog already writes to the database: the inserted Type 0 is 1 before
        // anything is stored.
        EXPECT_EQ(queryLong("SELECT Type FROM FormSetTable WHERE FormSetID = ?1", {id}), 1)
            << "a group never edited is offered by the normal edition";
        dlg.ShowType(2);
        dlg.defField()->setText(QStringLiteral("簡易明細"));
        // Going to another type and back proves that the text is held per type in the dialog,
        // while FormSet still has no row for this group.
        dlg.ShowType(0);
        dlg.ShowType(2);
        EXPECT_EQ(dlg.defField()->text(), QStringLiteral("簡易明細"));
        EXPECT_EQ(queryLong("SELECT count(*) FROM FormSet WHERE FormSetTableID = ?1", {id}), 0)
            << "nothing before OK";
        dlg.normalEdition()->setChecked(false);
        dlg.liteEdition()->setChecked(false);
        ASSERT_TRUE(dlg.Store());
    }
    // Store() writes five rows although one type was filled in; the row with Type 2 carries the
    // typed name.
    EXPECT_EQ(queryLong("SELECT count(*) FROM FormSet WHERE FormSetTableID = ?1", {id}), 5);
    EXPECT_EQ(
        queryLong("SELECT count(*) FROM FormSet WHERE FormSetTableID = ?1 AND Type = 2 AND FormName_Def = "
                  "'簡易明細'",
                  {id}),
        1);
    EXPECT_EQ(queryLong("SELECT Type FROM FormSetTable WHERE FormSetID = ?1", {id}), 0);
    // Both editions off is stored as Type 0, the same value as a group never edited. Reopening the
    // dialog therefore turns it back to 1.
    print::CFormSetDlg again(m_host, database(), id, "試験");
    again.OnInitDialog();
    EXPECT_EQ(queryLong("SELECT Type FROM FormSetTable WHERE FormSetID = ?1", {id}), 1);
}

TEST(FormPropertyDialogs, FlagsAndFontDetailsGoThroughTheirTables)
{
    print::FormProperties props;
    props.FormFlag = 0x1000 | 0x1;
    props.PaperSize = 9;
    print::CFormParaSetDlg para(props);
    dialogs::findControl<QCheckBox>(&para, 1474)->setChecked(false);
    dialogs::findControl<QCheckBox>(&para, 1851)->setChecked(true);
    dialogs::findControl<QComboBox>(&para, 1422)->setCurrentIndex(0);
    para.Store();
    // Starting from 0x1001, unchecking 1474 clears 0x1 and checking 1851 sets 0x800, giving
    // 0x1800. The 0x1000 bit belongs to neither box and must survive.
    EXPECT_EQ(para.properties().FormFlag, 0x1000 | 0x800) << "other bits stay";
    EXPECT_EQ(para.properties().PaperSize, 9);
    EXPECT_EQ(para.properties().Orientation, 1);

    platform::LogFont font;
    font.charSet = 134;
    // The low digit holds the pitch and the high digit the family: 0x31 splits into FIXED_PITCH
    // (1) and FF_MODERN (0x30). Choosing pitch entry 2 later joins them again as 0x32.
    font.pitchAndFamily = 0x31;
    print::CFontExSetDlg fonts(font);
    EXPECT_EQ(fonts.combo(0)->currentText(), "SHIFTJIS_CHARSET")
        << "a value not in the table: the last entry";
    EXPECT_EQ(fonts.combo(4)->currentText(), "FIXED_PITCH");
    EXPECT_EQ(fonts.combo(5)->currentText(), "FF_MODERN");
    fonts.combo(4)->setCurrentIndex(2);
    QTest::mouseClick(dialogs::findControl<QPushButton>(&fonts, 1), Qt::LeftButton);
    // Combo 0 was never touched, yet OK stores 128 in place of 134, because the value is taken
    // from the entry that was shown.
    EXPECT_EQ(fonts.font().charSet, 128);
    EXPECT_EQ(fonts.font().pitchAndFamily, 0x32);
}

TEST(PrtHyosiSltDlg, ANewStandardCoverIsTakenWithoutAskingWhenThereIsOneOrNone)
{
    // Whatever the prompter reports to this handler becomes a test failure, so the cases with no
    // cover and one cover must pass without a question.
    framework::ScriptedPrompter prompter([](const std::string& what) { ADD_FAILURE() << what; });
    std::vector<std::string> standard;
    const auto setStandard = [&](const std::string& name) { standard.push_back(name); };
    // No cover gives Rejected and leaves the setter uncalled; a single cover is accepted and
    // passed to the setter at once.
    EXPECT_EQ(print::CPrtHyosiSltDlg({}, setStandard, prompter).Run(), QDialog::Rejected);
    EXPECT_TRUE(standard.empty());
    EXPECT_EQ(print::CPrtHyosiSltDlg({"見積A"}, setStandard, prompter).Run(), QDialog::Accepted);
    EXPECT_EQ(standard, (std::vector<std::string>{"見積A"}));

    print::CPrtHyosiSltDlg several({"見積A", "見積B"}, setStandard, prompter);
    // Shown with show() instead of Run(), so the test keeps control and can click the buttons
    // itself.
    several.show();
    // Queued before the click, since the message is shown and answered while the click is handled.
    // With nothing selected, OK must leave the dialog open.
    prompter.answer(framework::IDOK);
    QTest::mouseClick(dialogs::findControl<QPushButton>(&several, 1), Qt::LeftButton);
    EXPECT_EQ(prompter.shown().back().text,
              "標準で印刷する表紙が選択されていません。選択して[OK]ﾎﾞﾀﾝをｸﾘｯｸしてください");
    EXPECT_TRUE(several.isVisible());
    several.list()->setCurrentRow(1);
    QTest::mouseClick(dialogs::findControl<QPushButton>(&several, 1), Qt::LeftButton);
    EXPECT_EQ(several.chosen(), "見積B");
    EXPECT_EQ(standard.back(), "見積B");
}

} // namespace
