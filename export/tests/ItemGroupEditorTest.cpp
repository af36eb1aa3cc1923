// The CSV item-group editor driven through its window, checked in the Cnvfrm.mdb it writes.
#include "data/SeedFiles.h"
#include "export/CsvSetDlg.h"
#include "export/ListSetBox_c.h"
#include "export/model/CnvgrpSet.h"
#include "export/model/tests/ExportFixture.h"
#include "export/tests/DialogTestSupport.h"
#include "platform/db/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QListWidget>
#include <QMimeData>

using estexport::CCsvSetDlg;
using namespace exporttest;

namespace {

// Works the item-group dialog as a user would, with clicks, typing, drops and nested name dialogs,
// and then checks what reached the database. Each test starts from a freshly seeded Cnvfrm.mdb,
// and the controls are found by their numeric ids. The list helpers act on the current selection,
// so a row has to be selected before it is added, removed or dragged. The database helpers open a
// connection of their own at each call and therefore see only what the dialog has really written.
class ItemGroupEditorTest : public ExportFixture
{
protected:
    // m_db is initialised before this body runs, although it is declared further down, so the path
    // is ready for the seed.
    ItemGroupEditorTest() { estdata::CreateFromSeed(m_db, estexport::kItemGroupDatabaseSeed); }

    QComboBox* combo(QWidget* dlg) { return dialogs::findControl<QComboBox>(dlg, 1883); }
    QListWidget* available(QWidget* dlg) { return dialogs::findControl<QListWidget>(dlg, 1886); }
    estexport::CListSetBox_c* chosen(QWidget* dlg)
    {
        return dialogs::findControl<estexport::CListSetBox_c>(dlg, 1724);
    }
    static QStringList texts(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Item views take mouse events on their viewport, and the click position is in viewport
    // coordinates, so the event goes there and not to the list itself.
    static void select(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Drags the current row of the list onto row `target` (the events a drag delivers: enter, drop).
    static void dropOn(QListWidget* list, int target)
    {
        const QPoint at = list->visualItemRect(list->item(target)).center();
        // The dragged data is made from the current row, so select must have been called first.
        // The events only borrow the pointer; the data has to outlive both.
        std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->currentIndex()}));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drop);
    }
    // Reads a group's items in their stored order, which is what the drag tests depend on. NO is
    // quoted because it is also an SQL keyword.
    std::vector<std::pair<long, std::string>> items(long id)
    {
        std::vector<std::pair<long, std::string>> out;
        auto db = platform::db::Database::open(m_db);
        auto st = db->prepare("SELECT DATANO, DATANAME FROM MSTTBL WHERE ID = ?1 ORDER BY \"NO\"");
        st.bindAll({id});
        while (st.step())
            out.emplace_back(st.columnInt64(0), st.columnText(1));
        return out;
    }
    // A column name cannot be a bound parameter, so it is put into the text; a caller that asks
    // for NO passes it with its quotes.
    std::int64_t grp(long id, const char* field)
    {
        return platform::db::Database::open(m_db)
            ->queryValue(std::string("SELECT ") + field + " FROM GRP WHERE ID = ?1", {id})
            ->toInt64();
    }

    std::filesystem::path m_db = m_dir.file("Cnvfrm.mdb");
    Prompter m_prompter;
};

TEST_F(ItemGroupEditorTest, ANewGroupWithItemsDraggedIntoOrderAndItsOptionsIsStoredAtOk)
{
    CCsvSetDlg dlg(m_host, m_db, 0, m_prompter, true);
    dlg.show();
    EXPECT_EQ(combo(&dlg)->count(), 2) << "the first group row is never offered";
    EXPECT_EQ(combo(&dlg)->currentText(), "標準見積");
    EXPECT_EQ(chosen(&dlg)->count(), 9) << "eight items and the end marker";
    EXPECT_FALSE(dialogs::findControl(&dlg, 1884)->isEnabled()) << "the shipped groups' options are locked";

    // A name that exists is refused and asked again; the name dialog starts with the last one typed.
    WhenModal<QInputDialog>([this](QInputDialog* ask) {
        ask->setTextValue("標準原価");
        // Registered before the first dialog is accepted, because accepting it leads to the
        // refusal and the second question. The poll cannot catch the first dialog by mistake:
        // control does not return to the event loop until accept has closed it.
        WhenModal<QInputDialog>([](QInputDialog* again) {
            EXPECT_EQ(again->textValue(), "標準原価");
            again->setTextValue("見積(科目別)");
            again->accept();
        });
        ask->accept();
    });
    // The click returns only when the nested name dialogs are done, so their handlers had to be
    // set up before it.
    Click(&dlg, 5);
    EXPECT_EQ(m_prompter.last(), "同一名が既に存在する為 登録できませんでした");
    ASSERT_EQ(combo(&dlg)->currentText(), "見積(科目別)");
    EXPECT_EQ(texts(chosen(&dlg)), QStringList{"--------"});
    EXPECT_TRUE(dialogs::findControl(&dlg, 1884)->isEnabled());

    // 金額(上) and then No. go in front of the selected end marker.
    select(available(&dlg), 14);
    Click(&dlg, 1888);
    select(available(&dlg), 1);
    Click(&dlg, 1888);
    EXPECT_EQ(texts(chosen(&dlg)), (QStringList{"金額(上)", "No.", "--------"}));
    // No. dragged in front of 金額(上); nothing may be dropped on the end marker.
    select(chosen(&dlg), 1);
    dropOn(chosen(&dlg), 0);
    EXPECT_EQ(texts(chosen(&dlg)), (QStringList{"No.", "金額(上)", "--------"}));
    select(chosen(&dlg), 0);
    dropOn(chosen(&dlg), 2);
    EXPECT_EQ(texts(chosen(&dlg)), (QStringList{"No.", "金額(上)", "--------"}));

    // Options: only a printable single-byte separator is taken.
    Click(&dlg, 1884);
    QLineEdit* separator = dialogs::findControl<QLineEdit>(&dlg, 1885);
    ASSERT_TRUE(separator->isEnabled());
    Type(separator, QString::fromUtf8("ー"));
    EXPECT_EQ(separator->text(), "") << "a double-byte character would leave half of itself in the CSV";
    Type(separator, "*");
    Type(dialogs::findControl<QLineEdit>(&dlg, 1473), "40");
    Click(&dlg, 1889);

    Click(&dlg, 1);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const long id = dlg.currentId();
    // 12 is the id of 標準原価, a shipped group; a new group must get one beyond it.
    EXPECT_GT(id, 12);
    // The end marker is a row of the list only and is not stored as an item.
    EXPECT_EQ(items(id), (std::vector<std::pair<long, std::string>>{{53, "No."}, {64, "金額(上)"}}));
    // The separator is stored as its character code, 42 for the asterisk.
    EXPECT_EQ(grp(id, "PAGESPC"), '*');
    EXPECT_EQ(grp(id, "PAGELINE"), 40);
    EXPECT_EQ(grp(id, "UCHIWAKE_CNV"), 1);
    EXPECT_EQ(grp(id, "ETC_SET"), 1);
    EXPECT_EQ(grp(id, "\"NO\""), 0);
}

TEST_F(ItemGroupEditorTest, EditsAreSavedWhenAnotherGroupIsChosenAndFiftyItemsAreTheMost)
{
    CCsvSetDlg dlg(m_host, m_db, estexport::kEstimateGroupId, m_prompter, false);
    dlg.show();
    // Remove No. from 標準見積, then switch to 標準原価: the edit is saved on the way.
    select(chosen(&dlg), 0);
    Click(&dlg, 1887);
    EXPECT_EQ(chosen(&dlg)->item(0)->text(), "名称(上+下)");
    combo(&dlg)->setCurrentIndex(1);
    // Eight items less the removed one. They are read while the dialog is still open, so choosing
    // another group has written them without OK.
    EXPECT_EQ(items(estexport::kEstimateGroupId).size(), 7u);
    EXPECT_EQ(chosen(&dlg)->item(3)->text(), "数量(下)");

    // New items go in front of the selected row, so the end marker is selected to keep it last.
    select(chosen(&dlg), chosen(&dlg)->count() - 1);
    select(available(&dlg), 19);
    // Adds the same item again and again, since duplicates are allowed. 51 rows are fifty items
    // and the end marker; the next click must be refused with a message and leave the count alone.
    while (chosen(&dlg)->count() < 51)
        Click(&dlg, 1888);
    Click(&dlg, 1888);
    EXPECT_EQ(m_prompter.last(), "これ以上設定できません。");
    EXPECT_EQ(chosen(&dlg)->count(), 51);
    Click(&dlg, 2);
    EXPECT_EQ(items(12).size(), 8u) << "cancel keeps the pending edits out";
}

TEST_F(ItemGroupEditorTest, DeletingTheLastGroupSelectsTheOneBeforeIt)
{
    CCsvSetDlg dlg(m_host, m_db, 12, m_prompter, false);
    dlg.show();
    ASSERT_EQ(combo(&dlg)->currentText(), "標準原価");
    // Prompter answers only plain messages by itself; the question before a deletion needs this
    // queued answer.
    m_prompter.answer(framework::IDOK);
    Click(&dlg, 8);
    EXPECT_EQ(m_prompter.last(), "変換設定 [標準原価] を削除して良いですか。");
    EXPECT_EQ(combo(&dlg)->count(), 1);
    EXPECT_EQ(combo(&dlg)->currentText(), "標準見積");
    EXPECT_EQ(dlg.currentId(), estexport::kEstimateGroupId);
    // Neither OK nor cancel was clicked, so the deletion is written at once, and it takes the
    // group's items along with its row.
    EXPECT_TRUE(items(12).empty());
    EXPECT_EQ(
        platform::db::Database::open(m_db)->queryValue("SELECT COUNT(*) FROM GRP WHERE ID = 12")->toInt64(),
        0);
}

} // namespace
