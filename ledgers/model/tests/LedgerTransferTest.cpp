// Units and words leaving and entering the ledgers: inserted text, clipboard and drag data, drops and
// the word editor's keys; the two list models checked as item models.
#include "ledgers/model/LedgerTransfer.h"

#include "ledgers/model/UnitLedgerController.h"
#include "ledgers/model/UnitLedgerModel.h"
#include "ledgers/model/WordLedgerModel.h"
#include "ledgers/model/tests/LedgerFixtures.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <gtest/gtest.h>

namespace ledgers::test {
namespace {

std::string privateText(const QMimeData& data, const char* format)
{
    return data.data(format).toStdString();
}

TEST(UnitTransfer, InsertionTextChoice)
{
    const UnitEntry selected{"12 ", "m2    "};
    struct Case
    {
        const char* code;
        const char* unit;
        const char* expected;
    };
    for (const Case& c : {Case{"   ", "坪    ", "坪"}, // no code: the unit field (typed or from the cell)
                          Case{"12 ", "m2    ", "m2"}, // a code: the entry's unit, trimmed
                          Case{"---", "坪", "m2"}})    // the cell's unit with "---": the entry
        EXPECT_EQ(UnitInsertionText(c.code, c.unit, selected), c.expected) << c.code;
}

TEST(UnitTransfer, ClipboardCarriesTheTrimmedUnitAndTheEntry)
{
    const auto data = UnitMimeData({"ABC", "m     "});
    EXPECT_EQ(data->text().toStdString(), "m");
    EXPECT_EQ(privateText(*data, kUnitEntryMimeType), "ABCm     ");
    EXPECT_TRUE(IsOwnProcessData(*data));
    // The private text comes back as it was, code included.
    EXPECT_EQ(UnitFromMimeData(*data), (UnitEntry{"ABC", "m     "}));

    // A view-mode drag offers the unit alone.
    EXPECT_FALSE(UnitMimeData({"ABC", "m"}, false)->hasFormat(kUnitEntryMimeType));

    // Plain text: no code and the first 6 CP932 bytes, never half a character.
    QMimeData plain;
    plain.setText("ABCDEFGH");
    EXPECT_EQ(UnitFromMimeData(plain), (UnitEntry{"   ", "ABCDEF"}));
    plain.setText("ab平方米");
    EXPECT_EQ(UnitFromMimeData(plain), (UnitEntry{"   ", "ab平方"}));
    EXPECT_FALSE(IsOwnProcessData(plain));
    EXPECT_FALSE(UnitFromMimeData(QMimeData()));
}

TEST(UnitTransfer, DropActions)
{
    QMimeData entry;
    entry.setData(kUnitEntryMimeType, "1  m");
    QMimeData plain;
    plain.setText("m");
    EXPECT_EQ(UnitDropAction(false, entry, {}, false), Qt::IgnoreAction); // view mode takes no drops
    EXPECT_EQ(UnitDropAction(true, entry, {}, false), Qt::MoveAction);
    EXPECT_EQ(UnitDropAction(true, entry, Qt::ControlModifier, false), Qt::CopyAction);
    EXPECT_EQ(UnitDropAction(true, entry, Qt::ControlModifier, true), Qt::IgnoreAction);
    EXPECT_EQ(UnitDropAction(true, plain, {}, false), Qt::CopyAction);
    EXPECT_EQ(UnitDropAction(true, plain, Qt::ShiftModifier, false), Qt::MoveAction);
    EXPECT_EQ(UnitDropAction(true, QMimeData(), {}, false), Qt::IgnoreAction);
}

class UnitListTest : public ::testing::Test
{
protected:
    UnitListTest()
    {
        UnitStore(files.unitPath()).SaveUnits({{"1", "a"}, {"2", "b"}, {"3", "c"}});
        EXPECT_TRUE(model.LoadUnits());
    }
    std::string units() const
    {
        std::string result;
        for (const UnitEntry& entry : model.entries())
            result += TrimmedUnit(entry.unit);
        return result;
    }

    LedgerFiles files;
    UnitLedgerModel model{files.unitPath(), files.prompter};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    UnitLedgerHost host;
    UnitLedgerController controller{model, LedgerInstance::TopLevel, files.prompter, host};
};

TEST_F(UnitListTest, DragMoveWithinTheListCopiesThenRemovesTheSource)
{
    // No drops outside edit mode.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0)}));
    EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::MoveAction, 3, 0, {}));
    EXPECT_FALSE(data->hasFormat(kUnitEntryMimeType));

    // A view-mode window drags a copy of the unit alone, whatever the other instance does.
    UnitLedgerController other{model, LedgerInstance::Pane, files.prompter, host};
    ASSERT_TRUE(other.toggleEditMode());
    EXPECT_EQ(controller.dragActions(), Qt::CopyAction);
    EXPECT_FALSE(controller.dragData(0)->hasFormat(kUnitEntryMimeType));
    EXPECT_FALSE(controller.dragData(3));
    files.prompter.answer(framework::IDNO);
    ASSERT_TRUE(other.toggleEditMode());

    ASSERT_TRUE(controller.toggleEditMode());
    EXPECT_EQ(controller.dragActions(), Qt::CopyAction | Qt::MoveAction);
    EXPECT_TRUE(controller.dragData(0)->hasFormat(kUnitEntryMimeType));
    data.reset(model.mimeData({model.index(0)}));
    ASSERT_TRUE(data->hasFormat(kUnitEntryMimeType));
    EXPECT_FALSE(model.mimeData({model.index(3)})); // the end marker is never dragged
    EXPECT_FALSE(model.flags(model.index(3)) & Qt::ItemIsDragEnabled);
    // Onto the end marker: before it.
    ASSERT_TRUE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, model.index(3)));
    ASSERT_TRUE(model.removeRows(0, 1)); // what the view does after a move
    EXPECT_EQ(units(), "bca");
    EXPECT_EQ(model.entry(2).code, "1  ");
    EXPECT_FALSE(model.removeRows(3, 1)); // the marker stays
    files.prompter.answer(framework::IDNO);
    ASSERT_TRUE(controller.toggleEditMode());
}

TEST_F(UnitListTest, PasteAfterAClipboardFailureInsertsNothing)
{
    // The failed read gave an empty text and the paste inserted a blank entry.
    ASSERT_TRUE(controller.toggleEditMode());
    files.prompter.answer(framework::IDOK);
    EXPECT_FALSE(controller.pasteEntry(nullptr));
    EXPECT_EQ(files.prompter.shown().back().text, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのｵｰﾌﾟﾝに失敗しました。");
    EXPECT_EQ(model.entryCount(), 3);

    // A paste of the other window's copy keeps the code.
    controller.setCurrentRow(2);
    const auto copied = controller.copyEntry();
    controller.setCurrentRow(0);
    ASSERT_TRUE(controller.pasteEntry(copied.get()));
    EXPECT_EQ(model.entry(0), (UnitEntry{"3  ", "c"}));
    EXPECT_EQ(controller.codeField(), "3  ");
    files.prompter.answer(framework::IDNO);
    ASSERT_TRUE(controller.toggleEditMode());
}

// ---- Words

TEST(WordTransfer, SelectionTextInBothForms)
{
    EXPECT_EQ(WordSelectionText({{"外部足場", 0}}, false), "外部足場");
    EXPECT_EQ(WordSelectionText({{"外部足場", 0}}, true), "外部足場\r\n0");
    EXPECT_EQ(WordSelectionText({{"a", -1}, {"b", 26}}, true), "a\r\n-1\r\nb\r\n26");
    EXPECT_EQ(WordSelectionText({{"a", 1}, {"b", 2}}, false), "a\r\nb");
    // An empty first text: a space in front, so that the text survives the trip.
    EXPECT_EQ(WordSelectionText({{"", 0}}, true), " \r\n0");
    EXPECT_EQ(WordSelectionText({{"", 0}}, false), "");
    EXPECT_EQ(WordSelectionText({}, true), "");

    const auto data = WordMimeData({{"養生", 0}});
    EXPECT_EQ(data->text().toStdString(), "養生");
    EXPECT_EQ(privateText(*data, kWordListMimeType), "養生\r\n0");
}

TEST(WordTransfer, RowsFromText)
{
    EXPECT_EQ(WordRowsFromText("一\r\n\r\n二\n", false), (std::vector<WordRow>{{"一", -1}, {"二", -1}}));
    EXPECT_EQ(WordRowsFromText("a\r\n5\r\n b\r\n-1", true), (std::vector<WordRow>{{"a", 5}, {" b", -1}}));
    EXPECT_EQ(WordRowsFromText(" \r\n0", true), (std::vector<WordRow>{{" ", 0}}));
    // Not in pairs: an id that is no number, a text without its id.
    EXPECT_EQ(WordRowsFromText("a\r\nx\r\nb", true), (std::vector<WordRow>{{"a", -1}, {"b", -1}}));
    EXPECT_TRUE(WordRowsFromText("\r\n\r\n", false).empty());
}

TEST(WordTransfer, EditorKeyTable)
{
    struct Case
    {
        int key;
        int row;
        bool justInserted;
        WordEditKey expected;
    };
    const Case cases[] = {
        {Qt::Key_Down, 3, false, WordEditKey::MoveAndReopen},
        {Qt::Key_End, 0, false, WordEditKey::MoveAndReopen},
        {Qt::Key_PageDown, 0, false, WordEditKey::MoveAndReopen},
        {Qt::Key_Up, 3, false, WordEditKey::MoveAndReopen},
        {Qt::Key_Home, 1, false, WordEditKey::MoveAndReopen},
        {Qt::Key_PageUp, 1, false, WordEditKey::MoveAndReopen},
        {Qt::Key_Up, 0, false, WordEditKey::PassToEditor},
        {Qt::Key_Home, 0, false, WordEditKey::PassToEditor},
        {Qt::Key_PageUp, 0, false, WordEditKey::PassToEditor},
        {Qt::Key_Escape, 2, true, WordEditKey::CancelInsertedRow},
        {Qt::Key_Escape, 2, false, WordEditKey::PassToEditor},
        {Qt::Key_A, 2, true, WordEditKey::PassToEditor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordEditKeyAction(c.key, c.row, c.justInserted), c.expected) << c.key << " row " << c.row;
}

TEST(WordTransfer, DropRowAndActions)
{
    // Rows of 20 pixels, the top visible row (index 4) at y 0, 10 rows with the marker.
    EXPECT_FALSE(WordDropRow(0, 0, 20, 4, 10)); // at or above the top row's top edge: refused
    EXPECT_FALSE(WordDropRow(-5, 0, 20, 4, 10));
    EXPECT_EQ(WordDropRow(1, 0, 20, 4, 10), 4);
    EXPECT_EQ(WordDropRow(105, 0, 20, 4, 10), 9); // the marker
    EXPECT_FALSE(WordDropRow(125, 0, 20, 4, 10)); // after the marker

    QMimeData words;
    words.setData(kWordListMimeType, "a\r\n0");
    QMimeData plain;
    plain.setText("a");
    EXPECT_EQ(WordDropAction(true, words, {}), Qt::MoveAction);
    EXPECT_EQ(WordDropAction(true, words, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(WordDropAction(true, plain, {}), Qt::CopyAction);
    EXPECT_EQ(WordDropAction(false, plain, {}), Qt::IgnoreAction);
    EXPECT_EQ(WordDropAction(true, QMimeData(), {}), Qt::IgnoreAction);
}

class WordListTest : public ::testing::Test
{
protected:
    WordListTest()
    {
        Execute(files.wordPath(), R"(DELETE FROM "1"; INSERT INTO "1" VALUES ('a', 0, 0), ('b', 1, 0);
                                     UPDATE GRPDATA SET Focus = 1 WHERE GrpID = 1;)");
        EXPECT_TRUE(model.LoadGroups());
        EXPECT_TRUE(model.BeginEdit(this));
    }
    std::string texts() const
    {
        std::string result;
        for (const WordRow& row : model.rows())
            result += row.text + ",";
        return result;
    }

    LedgerFiles files;
    WordLedgerModel model{files.wordPath(), files.prompter};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester groupTester{&model.groups(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(WordListTest, InsertLinesPlainAndPairs)
{
    EXPECT_EQ(model.InsertLines("x\r\n\r\ny", false, 1), 2);
    EXPECT_EQ(texts(), "a,x,y,b,");
    EXPECT_EQ(model.row(1).id, -1);
    EXPECT_EQ(model.InsertLines("p\r\n7", true, 0), 1);
    EXPECT_EQ(model.row(0), (WordRow{"p", 7}));
    EXPECT_TRUE(model.isModified());
    EXPECT_EQ(model.SelectionText({0, 1, 5}, true), "p\r\n7\r\na\r\n0"); // the marker (row 5) is left out
}

TEST_F(WordListTest, EscapeRemovesOnlyAJustInsertedRow)
{
    model.InsertRowAndEdit(1, "新しいｸﾞﾙｰﾌﾟ名");
    EXPECT_TRUE(model.isJustInserted(1));
    model.CancelRowEdit(1);
    EXPECT_EQ(texts(), "a,b,");

    model.CancelRowEdit(0); // an existing row stays as it was
    EXPECT_EQ(texts(), "a,b,");

    model.InsertRowAndEdit(0, "");
    ASSERT_TRUE(model.setData(model.index(0), QString("c")));
    EXPECT_EQ(model.row(0), (WordRow{"c", -1})); // ended normally: a new row
    model.CancelRowEdit(0);
    EXPECT_EQ(texts(), "c,a,b,");
}

TEST_F(WordListTest, ModifiedMarkRules)
{
    EXPECT_FALSE(model.isModified());
    model.FinishRowEdit(0, "a"); // unchanged text
    EXPECT_FALSE(model.isModified());
    model.FinishRowEdit(0, std::string(60, 'x')); // cut to 50 bytes
    EXPECT_EQ(model.row(0).text.size(), 50u);
    EXPECT_TRUE(model.isModified());
    ASSERT_TRUE(model.SaveWords(0));
    EXPECT_FALSE(model.isModified());
    model.RemoveRow(1);
    EXPECT_TRUE(model.isModified());
    ASSERT_TRUE(model.LoadWords());
    EXPECT_FALSE(model.isModified());
    EXPECT_FALSE(model.setData(model.index(2), QString("marker"))); // the marker is never edited
    EXPECT_FALSE(model.flags(model.index(2)) & Qt::ItemIsEditable);
}

TEST_F(WordListTest, DropsGoBeforeARowNeverAfterTheMarker)
{
    QMimeData data;
    data.setData(kWordListMimeType, "z\r\n0");
    EXPECT_FALSE(model.canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));         // below the rows
    ASSERT_TRUE(model.dropMimeData(&data, Qt::CopyAction, -1, -1, model.index(2))); // onto the marker
    EXPECT_EQ(texts(), "a,b,z,");
    ASSERT_TRUE(model.dropMimeData(&data, Qt::CopyAction, 0, -1, {}));
    EXPECT_EQ(texts(), "z,a,b,z,");
    model.EndEdit(this);
    EXPECT_FALSE(model.canDropMimeData(&data, Qt::CopyAction, 0, -1, {})); // no drops in view mode
}

} // namespace
} // namespace ledgers::test
