// The substitution editor driven through its window, checked in the TaniCode.dat it writes.
#include "export/CnvTaniDlg.h"
#include "export/model/tests/ExportFixture.h"
#include "export/tests/DialogTestSupport.h"

#include <QTableWidget>

using estexport::CCnvTaniDlg;
using estexport::SubstitutionPair;
using estexport::TaniList;
using namespace exporttest;

namespace {

// Edits the substitution list through the dialog's table, fields and buttons, then compares the
// file on disk. The constructor writes a file with two pairs, and loaded() reads it into the list
// handed to the dialog. Adding, changing and deleting alter the table first; OK writes the file,
// while Cancel leaves both the file and the dialog's list as they were. The table shows one row
// more than there are pairs, an end row that serves as the place to append.
class SubstitutionEditorTest : public ::testing::Test
{
protected:
    SubstitutionEditorTest() { WriteBytes(m_path, TaniList::Encode({{"①", "(1)"}, {"②", "(2)"}})); }

    TaniList loaded()
    {
        TaniList list(m_path);
        list.Load(m_prompter);
        return list;
    }
    QTableWidget* rows(QWidget* dlg) { return dialogs::findControl<QTableWidget>(dlg, 1968); }
    QLineEdit* before(QWidget* dlg) { return dialogs::findControl<QLineEdit>(dlg, 1969); }
    QLineEdit* after(QWidget* dlg) { return dialogs::findControl<QLineEdit>(dlg, 1970); }
    // Sends a real click to the viewport, since visualItemRect() gives viewport coordinates and
    // the table receives its mouse input there.
    static void select(QTableWidget* table, int row)
    {
        const QRect cell = table->visualItemRect(table->item(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // m_path is derived from m_dir and has to be declared after it; the constructor body then
    // writes the file.
    testsupport::TempDir m_dir{"qvx-tani-editor"};
    std::filesystem::path m_path = m_dir.file("TaniCode.dat");
    Prompter m_prompter;
};

TEST_F(SubstitutionEditorTest, AddChangeDeleteAndOkWriteTheFile)
{
    CCnvTaniDlg dlg(loaded(), m_prompter, true);
    dlg.show();
    QTableWidget* table = rows(&dlg);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 0)->text(), "...以上");
    EXPECT_EQ(before(&dlg)->text(), "①") << "row 0 fills the fields";
    EXPECT_EQ(after(&dlg)->text(), "(1)");

    // Added in front of the focused row: the end row appends.
    select(table, 2);
    EXPECT_FALSE(dialogs::findControl(&dlg, 1966)->isEnabled()) << "the end row can be neither changed";
    EXPECT_FALSE(dialogs::findControl(&dlg, 1967)->isEnabled()) << "nor deleted";
    EXPECT_TRUE(before(&dlg)->text().isEmpty());
    Type(before(&dlg), "  ㈱ ");
    Type(after(&dlg), "(株)");
    // The new pair takes row 2 and pushes the end row to 3, so the count goes from 3 to 4.
    Click(&dlg, 1965);
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(2, 0)->text(), "㈱") << "trimmed";
    EXPECT_EQ(table->currentRow(), 2);

    // Changed in place.
    select(table, 1);
    // Selecting row 1 has filled both fields, so typing the second alone keeps "②" as the text to
    // replace.
    Type(after(&dlg), "(二)");
    Click(&dlg, 1966);
    EXPECT_EQ(table->item(1, 1)->text(), "(二)");

    // Deleted after Yes; the row behind takes its place.
    select(table, 0);
    // The answer is set before the click because the question is asked while the click is being
    // handled.
    m_prompter.answer(framework::IDYES);
    Click(&dlg, 1967);
    EXPECT_EQ(m_prompter.last(), "選択されている行を削除します、よろしいですか？");
    EXPECT_EQ(table->item(0, 0)->text(), "②");
    EXPECT_EQ(table->currentRow(), 0);

    Click(&dlg, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Two pairs plus "㈱" less the deleted "①" leaves two, in table order; the end row is not
    // written.
    EXPECT_EQ(ReadBytes(m_path), TaniList::Encode({{"②", "(二)"}, {"㈱", "(株)"}}));
    EXPECT_EQ(dlg.list().pairs().size(), 2u);
}

TEST_F(SubstitutionEditorTest, PairsThatCouldNeverFinishOrAreEmptyAreRefused)
{
    CCnvTaniDlg dlg(loaded(), m_prompter, false);
    dlg.show();
    struct Case
    {
        const char* before;
        const char* after;
        const char* message;
    } cases[] = {
        {"ｱ", "ｱｲ",
         "変換後文字に変換前文字が含まれているため、変換が終わりません。\n別の文字を入力してください。"},
        {"   ", "x", "変換前文字の入力が不正です。"},
        {"x", "", "変換後文字の入力が不正です。"},
    };
    for (const Case& c : cases) {
        Type(before(&dlg), QString::fromUtf8(c.before));
        Type(after(&dlg), QString::fromUtf8(c.after));
        Click(&dlg, 1965);
        EXPECT_EQ(m_prompter.last(), c.message);
        EXPECT_EQ(m_prompter.shown().back().caption, "ｴﾗｰ");
        // Still the two pairs and the end row: a refused pair adds nothing.
        EXPECT_EQ(rows(&dlg)->rowCount(), 3) << c.before;
    }
    // At most 6 bytes, and only characters the file can hold.
    Type(before(&dlg), QString::fromUtf8("１２３４"));
    EXPECT_EQ(before(&dlg)->text(), "１２３");
    Type(before(&dlg), QString::fromUtf8("a😀b"));
    EXPECT_EQ(before(&dlg)->text(), "ab");
}

TEST_F(SubstitutionEditorTest, CancelLeavesTheFileAsItWas)
{
    const std::string bytes = ReadBytes(m_path);
    CCnvTaniDlg dlg(loaded(), m_prompter, false);
    dlg.show();
    Type(before(&dlg), "x");
    Type(after(&dlg), "y");
    Click(&dlg, 1965);
    Click(&dlg, 2);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(ReadBytes(m_path), bytes);
    EXPECT_EQ(dlg.list().pairs().size(), 2u);
}

} // namespace
