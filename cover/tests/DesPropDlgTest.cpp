// The designer's item property dialogs against a small layout view stand-in: each dialog loads an item,
// takes the user's keys and clicks and writes the item back; a change of position mode keeps the place;
// the dialog of a deleted item does nothing; the continuous text setting starts and stops through the
// context menu; 全ﾀｲﾌﾟに設定 writes the form database.
#include "cover/DesPropDlg.h"

#include "cover/CoverDesignHost.h"
#include "cover/model/CoverGeometry.h"
#include "cover/model/CoverLayoutRepository.h"
#include "data/SeedFiles.h"
#include "platform/db/Database.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PopupMenus.h"
#include "testsupport/TestServices.h"
#include "testsupport/Typing.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace {

using cover::CDesPropDlgBase;
using cover::HCtrlData;
using cover::LayoutRect;

// Keeps the layout in memory and records what a dialog asks of its host, so a test can read the
// calls afterwards. Methods that no test here needs are left empty, and no item counts as
// selected.
class FakeHost : public cover::CoverDesignHost
{
public:
    cover::CoverLayout& designLayout() override { return layout; }
    LayoutRect pageFrame() const override { return frame; }
    // Returns a pointer into the items vector, so it stays valid only until items are added,
    // erased or reassigned. A number with no item gives null, which is how a dialog meets an item
    // deleted under it.
    HCtrlData* findItem(int itemNo) override
    {
        for (HCtrlData& item : layout.items)
            if (item.m_ItemNo == itemNo)
                return &item;
        return nullptr;
    }
    int selectedItemNo() const override { return -1; }
    bool RefreshItemListEntry(int itemNo, bool deleteOnly, bool skipCheck) override
    {
        refreshed.emplace_back(itemNo, deleteOnly, skipCheck);
        return true;
    }
    void repaintLayout() override { ++repaints; }
    void SelectItemByNumber(int) override {}
    void ShowItemProperties() override {}
    void DeleteSelectedItem() override {}
    void SnapAllItems() override {}
    void ContinuousPaste() override {}
    void RunFormProperties() override {}
    void ApplyItemToMasters(int itemNo) override
    {
        // Only the master tests set this callback. Calling an empty std::function would throw,
        // hence the check.
        if (onApply)
            onApply(itemNo);
    }
    void StartContinuousSetting(const HCtrlData& templ, const cover::ContinuousChoices& choices) override
    {
        // Stores copies, so the record outlives the caller's references. A second start would
        // replace the first.
        started.emplace(templ, choices);
    }
    void StopContinuousSetting() override { ++stopped; }

    cover::CoverLayout layout;
    // Left, top, right, bottom, with y running negative down the page. The left edge of 500
    // matters in the position test: an item at x 1000 lies 500 inside the frame.
    LayoutRect frame{500, -400, 10500, -16400};
    std::vector<std::tuple<int, bool, bool>> refreshed;
    int repaints = 0;
    std::function<void(int)> onApply;
    std::optional<std::pair<HCtrlData, cover::ContinuousChoices>> started;
    int stopped = 0;
};

// Every item gets the same rectangle and font and differs only in number, type and name. The
// position test relies on this: measured from item 3, item 1 has offsets of 0.
HCtrlData makeItem(int itemNo, int type)
{
    HCtrlData d;
    d.m_ItemNo = itemNo;
    d.m_Type = type;
    d.m_Name = "項目" + std::to_string(itemNo);
    d.m_Str = "文字";
    // The height is negative and counts twentieths of a point: 210 / 20 = 10.5, the text the
    // height field shows.
    d.m_font.height = -210;
    d.m_font.width = 100;
    d.m_font.weight = 400;
    d.m_font.charSet = 128;
    d.m_font.outPrecision = 3;
    d.m_font.quality = 1;
    d.m_font.pitchAndFamily = 0x34;
    // A non-zero value the font chooser does not offer, so the font tests can see whether writing
    // an item back loses it.
    d.m_font.escapement = 900;
    d.m_font.faceName = "ＭＳ 明朝";
    d.m_Pos_x = 1000;
    d.m_Pos_y = -2000;
    d.m_Pos_x1 = 3000;
    d.m_Pos_y1 = -2500;
    d.m_Pos_BaseCtrlNo = -1;
    d.m_LineWidth = 1;
    d.m_StrLength = 10;
    d.m_EstLinePos = type == 1 ? 2 : 0;
    return d;
}

// A function that returns a value cannot use ASSERT, so a missing control or a wrong type is
// reported with its id and null comes back. Callers must pass an id the dialog really has as T.
template <typename T = QWidget> T* control(QWidget* dialog, int id)
{
    T* c = dialogs::findControl<T>(dialog, id);
    EXPECT_NE(c, nullptr) << id;
    return c;
}

// Across these tests id 1 writes the item and closes, id 2 closes without writing, and IDC_UPDATE
// writes and leaves the dialog open.
void click(QWidget* dialog, int id)
{
    QTest::mouseClick(control<QPushButton>(dialog, id), Qt::LeftButton);
}

// Chooses a combo's entry with the keyboard, as the user does.
void choose(QWidget* dialog, int id, int index)
{
    auto* box = control<QComboBox>(dialog, id);
    testsupport::FocusField(box);
    // Home gives a known start whatever entry was loaded. The combo then passes through each entry
    // on the way, so going from entry 1 to entry 2 runs 0, 1, 2 and the dialog's change handling
    // can run at every step.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(box->currentIndex(), index);
}

// Replaces a field's text as the user does: ASCII typed, Japanese committed by the input method.
void retype(QWidget* dialog, int id, const QString& text)
{
    auto* field = control<QLineEdit>(dialog, id);
    testsupport::FocusField(field);
    // With everything selected the first key or commit replaces the old text. An empty text types
    // nothing, so the old text would remain and the final comparison would fail.
    field->selectAll();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(field, text);
    else
        testsupport::CommitInto(field, text);
    // Catches a field that refuses or alters some of the characters, for instance through a
    // validator or a length limit.
    ASSERT_EQ(field->text(), text);
}

// Clicks a check box on its box.
void toggle(QWidget* dialog, int id)
{
    auto* box = control<QCheckBox>(dialog, id);
    // QTest clicks the centre by default, which in a wide check box can lie to the right of its
    // label and miss. Six pixels from the left lands on the box itself.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

class DesPropDlgTest : public ::testing::Test
{
protected:
    DesPropDlgTest()
    {
        // Item numbers run from 1 in vector order, so item n sits at index n - 1. Type 0 is used
        // with the text dialog, type 1 with the input dialog, and types 2 and 3 with the line
        // dialog.
        m_host.layout.items = {makeItem(1, 0), makeItem(2, 1), makeItem(3, 2), makeItem(4, 3)};
    }

    // The item must exist. The reference is to the live item in the layout, so it shows what a
    // dialog writes, and it dies when the vector changes.
    HCtrlData& item(int itemNo) { return *m_host.findItem(itemNo); }

    FakeHost m_host;
};

TEST_F(DesPropDlgTest, ATextItemLoadsAndWritesItsPlacementAndKeepsItsFont)
{
    HCtrlData& text = item(1);
    text.m_Flag = 9; // centred, bottom
    // One more than 0xFFFFFF, the largest RGB value. The two colours fall back differently when
    // written: the text colour to 0, the fill colour to 0xFF000000.
    text.m_StrCol = 0x1000000;
    text.m_FillCol = 0x2000000;
    cover::CDesStrPropDlg dlg(m_host, nullptr);
    dlg.ShowItem(1);
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(control<QComboBox>(&dlg, dlg.IDC_HORIZONTAL)->currentText(), QStringLiteral("中央揃え"));
    EXPECT_EQ(control<QComboBox>(&dlg, dlg.IDC_VERTICAL)->currentText(), QStringLiteral("下揃え"));
    EXPECT_EQ(control<QLineEdit>(&dlg, dlg.IDC_HEIGHT)->text(), QStringLiteral("10.5"));
    // A copy is needed because text refers to the item the dialog is about to write.
    const HCtrlData before = text;
    click(&dlg, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(text.m_Flag, 9);
    EXPECT_EQ(text.m_font, before.m_font) << "a 10.5 point item keeps lfHeight -210 and every other member";
    EXPECT_EQ(text.m_StrCol, 0) << "a text colour beyond RGB becomes black";
    EXPECT_EQ(text.m_FillCol, 0xFF000000L);
    EXPECT_EQ(m_host.refreshed, (std::vector<std::tuple<int, bool, bool>>{{1, false, false}}));

    // The placement fields alone make the Flag.
    text.m_Flag = 0x40;
    // The same dialog object is shown again and must reload the item, whose Flag was changed
    // behind its back.
    dlg.ShowItem(1);
    choose(&dlg, dlg.IDC_HORIZONTAL, 2);
    toggle(&dlg, dlg.IDC_PREFIX);
    toggle(&dlg, dlg.IDC_SINGLE_LINE);
    retype(&dlg, dlg.IDC_COLOR, "0xFF");
    click(&dlg, CDesPropDlgBase::IDC_UPDATE);
    EXPECT_TRUE(dlg.isVisible());
    // The third horizontal entry gives 0x2, and the two check boxes give 0x800 and 0x20. The 0x40
    // set before is gone, because the Flag is rebuilt from the fields and not merged with the old
    // value.
    EXPECT_EQ(text.m_Flag, 0x2 | 0x800 | 0x20);
    EXPECT_EQ(text.m_Color, 0xFF);
    // OK and the update button must each repaint. Only a lower bound is checked, so further
    // repaints are allowed.
    EXPECT_GE(m_host.repaints, 2);

    // ｷｬﾝｾﾙ writes nothing.
    const HCtrlData kept = text;
    retype(&dlg, CDesPropDlgBase::IDC_STR, "捨てる");
    click(&dlg, 2);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(text, kept);
}

TEST_F(DesPropDlgTest, TheChosenFontGoesIntoTheItemWithItsColour)
{
    cover::CDesStrPropDlg dlg(m_host, nullptr);
    std::optional<cover::FontChoice> offered;
    // Takes the place of the font dialog: it keeps the font it was offered and answers with a bold
    // 10.5 point font and a colour.
    dlg.setFontChooser([&](const cover::FontChoice& initial, QWidget*) -> std::optional<cover::FontChoice> {
        offered = initial;
        QFont font(QStringLiteral("ＭＳ ゴシック"));
        font.setPointSizeF(10.5);
        font.setBold(true);
        return cover::FontChoice{font, QColor(0x12, 0x34, 0x56)};
    });
    item(1).m_font.height = -240;
    dlg.ShowItem(1);
    click(&dlg, dlg.IDC_CHOOSE_FONT);
    ASSERT_TRUE(offered);
    EXPECT_DOUBLE_EQ(offered->font.pointSizeF(), 12.0);
    EXPECT_EQ(control<QLineEdit>(&dlg, dlg.IDC_HEIGHT)->text(), QStringLiteral("10.5"));
    // The colour is stored with red in the lowest byte: red 0x12, green 0x34 and blue 0x56 become
    // 0x563412.
    EXPECT_EQ(control<QLineEdit>(&dlg, dlg.IDC_FONT_COLOR)->text(), QStringLiteral("0x563412"));
    EXPECT_EQ(item(1).m_font.height, -240) << "nothing is written before OK";
    click(&dlg, 1);
    EXPECT_EQ(item(1).m_font.height, -210);
    // The width follows the new size, from 100 to 105, which is half of the height's 210.
    EXPECT_EQ(item(1).m_font.width, 105);
    EXPECT_EQ(item(1).m_font.weight, 700);
    EXPECT_EQ(item(1).m_font.faceName, "ＭＳ ゴシック");
    EXPECT_EQ(item(1).m_font.escapement, 900) << "what the font dialog does not choose stays";
    EXPECT_EQ(item(1).m_font.charSet, 128);
    EXPECT_EQ(item(1).m_StrCol, 0x563412);
    EXPECT_EQ(item(1).m_Color, 0) << "a text's colour from the font dialog is its text colour";
}

TEST_F(DesPropDlgTest, LineStylesAndCaps)
{
    cover::CDesLinePropDlg dlg(m_host, nullptr);
    struct Case
    {
        int style, cap;
        long stored;
    };
    // The numbers are combo indexes and the value stored for them. Style 6 with cap 2 stores
    // 0x10107, where 0x100 is the cap. Style 0 with the same cap stores plain 0, so the cap is
    // dropped there.
    for (const Case& c : {Case{5, 0, 16}, Case{6, 2, 0x10107}, Case{0, 2, 0}}) {
        dlg.ShowItem(3);
        choose(&dlg, CDesPropDlgBase::IDC_LINE_STYLE, c.style);
        choose(&dlg, dlg.IDC_END_CAP, c.cap);
        click(&dlg, CDesPropDlgBase::IDC_UPDATE);
        EXPECT_EQ(item(3).m_LineStyle, c.stored) << c.style << " " << c.cap;
    }
    // Differs from 0x10107 only in the cap, 0x200 for 0x100. Both combos must recognise their
    // part, or writing a new colour would change the style as well.
    item(4).m_LineStyle = 0x10207;
    dlg.ShowItem(4);
    EXPECT_EQ(control<QComboBox>(&dlg, CDesPropDlgBase::IDC_LINE_STYLE)->currentText(),
              QStringLiteral("ﾕｰｻﾞｰ設定"));
    EXPECT_EQ(control<QComboBox>(&dlg, dlg.IDC_END_CAP)->currentText(), QStringLiteral("面"));
    // Colour fields read hexadecimal with or without the 0x prefix.
    retype(&dlg, CDesPropDlgBase::IDC_COLOR, "ff00");
    click(&dlg, 1);
    EXPECT_EQ(item(4).m_LineStyle, 0x10207);
    EXPECT_EQ(item(4).m_Color, 0xff00);
    EXPECT_EQ(item(4).m_Type, 3) << "the kind stays";
}

TEST_F(DesPropDlgTest, AnAlwaysLinkedInputIsReadOnly)
{
    cover::CDesInputDlg dlg(m_host, nullptr);
    item(2).m_Flag = 1;
    dlg.ShowItem(2);
    auto* readOnly = control<QCheckBox>(&dlg, dlg.IDC_READ_ONLY);
    EXPECT_FALSE(readOnly->isChecked());
    choose(&dlg, dlg.IDC_INPUT_TYPE, 1);
    choose(&dlg, dlg.IDC_LINK_MODE, 3);
    // Choosing the link mode ticks the box at once, before anything is written.
    EXPECT_TRUE(readOnly->isChecked());
    choose(&dlg, dlg.IDC_LINK_ITEM, 2); // 見積金額(値引､税別)
    click(&dlg, 1);
    // The chosen input type 1 plus 0x100 for read-only. The read-only state goes here and not into
    // the Flag, which stays 1.
    EXPECT_EQ(item(2).m_InputType, 0x101);
    EXPECT_EQ(item(2).m_LinkMode, 3);
    // The stored number is one below the combo index: entry 2 is stored as 1.
    EXPECT_EQ(item(2).m_LinkItemNo, 1);
    EXPECT_EQ(item(2).m_Flag, 1) << "the input mode";
    EXPECT_EQ(item(2).m_font.height, -210);
}

TEST_F(DesPropDlgTest, AChangeOfPositionModeKeepsThePlace)
{
    cover::CDesStrPropDlg dlg(m_host, nullptr);
    dlg.ShowItem(1);
    choose(&dlg, CDesPropDlgBase::IDC_POS_MODE, 1); // 相対座標, base 左
    // A change of mode is written to the item at once, without OK or the update button.
    EXPECT_EQ(item(1).m_PosMode, 1);
    // The left edge is 1000 - 500 = 500 from the frame's left and is stored as 50. The second x
    // now holds the width, 3000 - 1000 = 2000.
    EXPECT_EQ(item(1).m_Pos_x, 50);
    EXPECT_EQ(item(1).m_Pos_x1, 2000);
    EXPECT_EQ(control<QSpinBox>(&dlg, CDesPropDlgBase::IDC_X1)->value(), 50);
    EXPECT_EQ(cover::ResolveRect(item(1), m_host.layout.items, m_host.frame),
              (LayoutRect{1000, -2000, 3000, -2500}));

    // On another item: the offsets from it.
    choose(&dlg, CDesPropDlgBase::IDC_POS_MODE, 2);
    auto* base = control<QSpinBox>(&dlg, CDesPropDlgBase::IDC_BASE_ITEM);
    testsupport::FocusField(base);
    base->selectAll();
    QTest::keyClicks(base, "3");
    // Leaving the field ends the edit, so the base number is taken before the item is checked.
    QTest::keyClick(base, Qt::Key_Tab);
    EXPECT_EQ(item(1).m_PosMode, 2);
    EXPECT_EQ(item(1).m_Pos_BaseCtrlNo, 3);
    EXPECT_EQ(item(1).m_Pos_x, 0);
    EXPECT_EQ(item(1).m_Pos_y, 0);
    EXPECT_EQ(cover::ResolveRect(item(1), m_host.layout.items, m_host.frame),
              (LayoutRect{1000, -2000, 3000, -2500}));
}

TEST_F(DesPropDlgTest, TheDialogOfADeletedItemDoesNothing)
{
    cover::CDesInputDlg dlg(m_host, nullptr);
    dlg.ShowItem(2);
    // Index 1 is item 2, the one the dialog is showing.
    m_host.layout.items.erase(m_host.layout.items.begin() + 1);
    const auto items = m_host.layout.items;
    // On a living item this choice would be written straight away, so it tests that path as well
    // as the update button below.
    choose(&dlg, CDesPropDlgBase::IDC_POS_MODE, 1);
    click(&dlg, CDesPropDlgBase::IDC_UPDATE);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(m_host.refreshed.empty());
    EXPECT_EQ(m_host.layout.items, items);
    dlg.ShowItem(2);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(DesPropDlgTest, TheContinuousSettingStartsAndEndsFromTheContextMenu)
{
    cover::CDesStrPropDlg dlg(m_host, nullptr);
    dlg.ShowItem(1);
    testsupport::ModalDialogs modal;
    // The answers to the dialog and to the menu must be set up before the event is sent, because
    // sending it does not return until both have closed.
    modal.then<cover::CClickItemStrSetDlg>([](cover::CClickItemStrSetDlg* choices) {
        toggle(choices, cover::CClickItemStrSetDlg::kCheckIds[0]);  // ﾌｫﾝﾄ
        toggle(choices, cover::CClickItemStrSetDlg::kCheckIds[11]); // ｱｲﾃﾑｻｲｽﾞ
        QTest::mouseClick(dialogs::findControl<QPushButton>(choices, 1), Qt::LeftButton);
    });
    testsupport::ChooseInNextPopup(QStringLiteral("各設定(&S)"));
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5), dlg.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&dlg, &menu);
    ASSERT_TRUE(m_host.started);
    EXPECT_EQ(m_host.started->first.m_ItemNo, 1);
    // The braces set every choice to false, so only the two ticked ones differ.
    cover::ContinuousChoices expected{};
    expected[0] = expected[11] = true;
    EXPECT_EQ(m_host.started->second, expected);
    EXPECT_EQ(dlg.continuousChoices(), expected);
    // The cast is needed because a braced list in a range-for must have one element type, and the
    // enumerator is not an int.
    for (int id : {1, 2, int(CDesPropDlgBase::IDC_UPDATE)})
        EXPECT_FALSE(control<QPushButton>(&dlg, id)->isEnabled()) << id;

    testsupport::ChooseInNextPopup(QStringLiteral("設定終了(&E)"));
    QApplication::sendEvent(&dlg, &menu);
    EXPECT_EQ(m_host.stopped, 1);
    for (int id : {1, 2, int(CDesPropDlgBase::IDC_UPDATE)})
        EXPECT_TRUE(control<QPushButton>(&dlg, id)->isEnabled()) << id;
}

class ApplyToMastersTest : public DesPropDlgTest
{
protected:
    ApplyToMastersTest()
    {
        // The repository member has already been built with this path when the file is created, so
        // nothing may read through it before this line.
        estdata::CreateFromSeed(m_formDb, "FormMst.sql");
        m_host.onApply = [this](int itemNo) {
            cover::RunApplyItemToMasters(m_repo, "見積書表紙", *m_host.findItem(itemNo), m_services.prompter,
                                         nullptr);
        };
        // The seed's masters hold an item of this name, and strings() reads the rows by it.
        item(2).m_Name = "宛先";
    }

    // Returns one "cover name:text" entry per row with that item name, over all covers in the form
    // database. It opens its own connection, so it sees what is stored and not what a dialog
    // holds. The sorting lets two snapshots be compared directly.
    std::vector<std::string> strings()
    {
        auto db = platform::db::Database::open(m_formDb);
        auto st = db->prepare("SELECT t.HyosiName || ':' || d.Str FROM HyosiData d JOIN HyosiTable t ON "
                              "t.TableID = d.TableID WHERE d.Name = '宛先' ORDER BY t.HyosiName");
        std::vector<std::string> out;
        while (st.step())
            out.push_back(st.columnText(0));
        return out;
    }

    // The tests get no pointer to the progress dialog, so it is searched for among the top-level
    // windows. A hidden one does not count, since a closed dialog can exist for a while before it
    // is deleted.
    static cover::CHdtSetDlg* progress()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = dynamic_cast<cover::CHdtSetDlg*>(w); dlg && dlg->isVisible())
                return dlg;
        return nullptr;
    }

    // The order of these members matters: the path is made from the services' folder, and the
    // repository takes both the services and the path.
    testsupport::TestServices m_services;
    std::string m_formDb = (m_services.folder.path() / "FormMst.mdb").string();
    cover::CoverLayoutRepository m_repo{m_services.records, m_services.prompter, m_formDb};
};

TEST_F(ApplyToMastersTest, EveryPaperOfTheMasterTakesTheItem)
{
    cover::CDesInputDlg dlg(m_host, nullptr);
    dlg.ShowItem(2);
    retype(&dlg, CDesPropDlgBase::IDC_STR, "御中");
    click(&dlg, dlg.IDC_APPLY_TO_MASTERS);
    // The button also writes the fields into the designer's own item, so no separate update is
    // needed first.
    EXPECT_EQ(item(2).m_Str, "御中");
    cover::CHdtSetDlg* shown = progress();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->status()->text(), QStringLiteral("設定が終了しました。"));
    QStringList names;
    for (int i = 0; i < shown->list()->count(); ++i)
        names << shown->list()->item(i)->text();
    EXPECT_EQ(names,
              (QStringList{"見積書表紙_A4_横", "見積書表紙_A4_縦", "見積書表紙_B5_横", "見積書表紙_B5_縦"}));
    for (const std::string& row : strings())
        if (row.starts_with("見積書表紙_")) {
            EXPECT_TRUE(row.ends_with(":御中")) << row;
        }
    QTest::mouseClick(dialogs::findControl<QPushButton>(shown, 1), Qt::LeftButton);
    // Waits while events run, since the window may go only after the click has returned.
    EXPECT_TRUE(QTest::qWaitFor([] { return progress() == nullptr; }));
}

TEST_F(ApplyToMastersTest, AFailedWriteIsToldAndChangesNoMaster)
{
    const auto before = strings();
    // The trigger is stored in the database file, so it also stops updates made through the
    // repository's connection. ABORT makes the update fail with an error.
    platform::db::Database::open(m_formDb)->execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON HyosiData BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Queued beforehand, because the message appears while the click is still being handled.
    m_services.prompter.answer(framework::IDOK);
    cover::CDesInputDlg dlg(m_host, nullptr);
    dlg.ShowItem(2);
    retype(&dlg, CDesPropDlgBase::IDC_STR, "御中");
    click(&dlg, dlg.IDC_APPLY_TO_MASTERS);
    // Must be an ASSERT, since the next line reads the first message.
    ASSERT_EQ(m_services.prompter.shown().size(), 1u);
    EXPECT_TRUE(m_services.prompter.shown()[0].text.starts_with("表紙ﾏｽﾀｰに設定できませんでした。"));
    // Every stored text is compared, so a write that stopped halfway through the papers would show
    // up too.
    EXPECT_EQ(strings(), before);
    EXPECT_TRUE(QTest::qWaitFor([] { return progress() == nullptr; }));
}

} // namespace
