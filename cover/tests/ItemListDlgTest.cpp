// The designer's item list and its small dialogs, driven with keys and clicks against a layout view
// stand-in that records what it was asked: the sorted lines, the name check on a changed item, the
// duplicate-name check with its dialog, the buttons, and the grid and series-paste fields.
#include "cover/ItemListDlg.h"

#include "cover/CoverDesignHost.h"
#include "cover/DesignDialogs.h"
#include "framework/core/ScriptedPrompter.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Typing.h"
#include "widgets/DialogControls.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using cover::CItemListDlg;
using cover::HCtrlData;

// Types over the field's text as the user does: focused, everything selected, then the keys (or, for
// Japanese, the input method's committed string).
void typeOver(QWidget* field, const QString& text, bool committed = false)
{
    // Focus comes before the selection and the keys, so that the field is ready to receive both.
    testsupport::FocusField(field);
    // With all text selected, the first character replaces the old content instead of joining it:
    // "288" typed over 144 gives 288. QSpinBox is no QLineEdit, so for the fields used here only
    // one of the two casts succeeds.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    if (committed) {
        // Key events cannot carry Japanese text; an input method event delivers the whole string
        // at once and replaces the selection as typing would.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
    } else {
        QTest::keyClicks(field, text);
    }
}

// Fields other than number, type and name keep the defaults of HCtrlData.
HCtrlData item(int itemNo, int type, std::string name)
{
    HCtrlData i;
    i.m_ItemNo = itemNo;
    i.m_Type = type;
    i.m_Name = std::move(name);
    return i;
}

// The layout view as the item list sees it: a layout in memory and a log of the calls.
class FakeHost : public cover::CoverDesignHost
{
public:
    // Hands out the fixture's own layout, not a copy, so a test that edits m_host.layout changes
    // what the dialog is given.
    cover::CoverLayout& designLayout() override { return layout; }
    cover::LayoutRect pageFrame() const override { return cover::PageFrame({}); }
    HCtrlData* findItem(int itemNo) override
    {
        // The result points into layout.items, so fetch it again after adding items; a number that
        // no item has gives nullptr.
        for (HCtrlData& i : layout.items)
            if (i.m_ItemNo == itemNo)
                return &i;
        return nullptr;
    }
    int selectedItemNo() const override { return selected; }
    // Leads back to the dialog under test. While no list is set, as during the dialog's
    // construction, the request counts as accepted.
    bool RefreshItemListEntry(int itemNo, bool deleteOnly, bool skipCheck) override
    {
        return list ? list->RefreshEntry(itemNo, deleteOnly, skipCheck) : true;
    }
    void repaintLayout() override { calls.push_back("repaint"); }
    // Remembers the number as well as logging it, so that selectedItemNo answers with the clicked
    // item from then on.
    void SelectItemByNumber(int itemNo) override
    {
        selected = itemNo;
        calls.push_back("select " + std::to_string(itemNo));
    }
    void ShowItemProperties() override { calls.push_back("properties"); }
    void DeleteSelectedItem() override { calls.push_back("delete"); }
    void SnapAllItems() override { calls.push_back("snap"); }
    void ContinuousPaste() override { calls.push_back("paste"); }
    void RunFormProperties() override { calls.push_back("form"); }
    void ApplyItemToMasters(int) override { calls.push_back("masters"); }
    // These two calls leave no entry in the log, so a test cannot tell from it whether they were
    // made.
    void StartContinuousSetting(const HCtrlData&, const cover::ContinuousChoices&) override {}
    void StopContinuousSetting() override {}

    cover::CoverLayout layout;
    // -1 matches no item of the fixture and stands for "nothing selected" until SelectItemByNumber
    // is called.
    int selected = -1;
    std::vector<std::string> calls;
    // Not owned: the fixture's m_dlg holds the dialog.
    CItemListDlg* list = nullptr;
};

// GoogleTest builds a new fixture for each test, so changes to the layout, the call log or the
// prompter do not carry over.
class ItemListDlgTest : public ::testing::Test
{
protected:
    ItemListDlgTest()
    {
        // The numbers are out of order, two items have no name and one number has five digits; the
        // expected lines below depend on all three.
        m_host.layout.items = {item(12, cover::kItemInput, "宛名"), item(3, cover::kItemText, "見積金額"),
                               item(12345, cover::kItemRect, ""), item(7, cover::kItemLine, ""),
                               item(8, cover::kItemText, "旧名")};
        m_dlg = std::make_unique<CItemListDlg>(m_host, m_prompter);
        // The dialog needs the host to be built, so the way back from host to dialog can be set
        // only now.
        m_host.list = m_dlg.get();
        m_dlg->Fill("表紙A");
        m_dlg->show();
        // The simulated clicks need a window that is on screen. EXPECT is used because the ASSERT
        // macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (int row = 0; row < m_dlg->list()->count(); ++row)
            out.push_back(m_dlg->list()->item(row)->text().toStdString());
        return out;
    }

    QPushButton* button(int id) const { return dialogs::findControl<QPushButton>(m_dlg.get(), id); }

    // Searches by the number kept in Qt::UserRole, because the text shows only four digits (12345
    // appears as 2345). Gives nullptr when the item has no line, which the deletion check uses.
    QListWidgetItem* line(int itemNo) const
    {
        for (int row = 0; row < m_dlg->list()->count(); ++row)
            if (m_dlg->list()->item(row)->data(Qt::UserRole).toInt() == itemNo)
                return m_dlg->list()->item(row);
        return nullptr;
    }

    // The item must have a line. visualItemRect gives viewport coordinates, so the click goes to
    // the viewport and not to the list widget itself.
    void clickLine(int itemNo)
    {
        QListWidget* list = m_dlg->list();
        const QRect r = list->visualItemRect(line(itemNo));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Members are destroyed in reverse order, so the dialog goes first, while the host and
    // prompter it was built with still exist. Keep m_dlg last.
    FakeHost m_host;
    framework::ScriptedPrompter m_prompter;
    std::unique_ptr<CItemListDlg> m_dlg;
};

TEST_F(ItemListDlgTest, LinesStandInNumberOrder)
{
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("ｱｲﾃﾑ一覧 [表紙A]"));
    // The name is filled up to 20 columns and the kind to 6, a full-width character counting as
    // two: 見積金額 takes 8 and gets 12 spaces, 入力 takes 4 and gets 2. Item 12345 stands last although
    // it reads 2345, so the order follows the full number.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "0003:見積金額            :文字列",
                           "0007:                    :直線  ",
                           "0008:旧名                :文字列",
                           "0012:宛名                :入力  ",
                           "2345:                    :矩形  ",
                       }));
    EXPECT_EQ(m_dlg->list()->item(4)->data(Qt::UserRole).toInt(), 12345);
    // Filling the list must not select anything in the layout.
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_TRUE(m_dlg->statusText().isEmpty());
}

TEST_F(ItemListDlgTest, ARefusedNameLeavesTheOldLine)
{
    HCtrlData* eight = m_host.findItem(8);
    eight->m_Name = "見積金額"; // the properties were applied to the item already
    // The answer is queued first because the message comes up inside RefreshEntry.
    m_prompter.answer(framework::IDOK);
    EXPECT_FALSE(m_dlg->RefreshEntry(8, false, false));
    // ASSERT stops the test here, since the next checks read element 0.
    ASSERT_EQ(m_prompter.shown().size(), 1u);
    // The refused item comes first and the holder of the name second, both written as list lines.
    // Item 8 already appears with its new name here, while its line in the list keeps the old one.
    EXPECT_EQ(m_prompter.shown()[0].text, "0008:見積金額            :文字列\n"
                                          "0003:見積金額            :文字列\n"
                                          "が重複しています。登録できません。");
    EXPECT_EQ(m_prompter.shown()[0].caption, "重複");
    EXPECT_EQ(line(8)->text(), QStringLiteral("0008:旧名                :文字列"));

    // A name sharing only its first 20 bytes with another is no clash.
    m_host.findItem(3)->m_Name = "見積金額合計欄見積金A";
    eight->m_Name = "見積金額合計欄見積金B";
    // The third argument skips the name check, so this call only brings the line of item 3 up to
    // date.
    m_dlg->RefreshEntry(3, false, true);
    EXPECT_TRUE(m_dlg->RefreshEntry(8, false, false));
    // Twenty columns are a minimum, not a limit: this name takes 21 and is shown whole, without
    // filling.
    EXPECT_EQ(line(8)->text(), QStringLiteral("0008:見積金額合計欄見積金B:文字列"));
    // Still the one message from the refused name above.
    EXPECT_EQ(m_prompter.shown().size(), 1u);

    // A deleted item's line goes; an item added with a free name gets its line.
    m_host.layout.items.push_back(item(13, cover::kItemText, "新"));
    EXPECT_TRUE(m_dlg->RefreshEntry(13, false, false));
    EXPECT_EQ(lines().size(), 6u);
    // Item 13 is still in layout.items, so it is the deleteOnly argument alone that removes the
    // line.
    EXPECT_TRUE(m_dlg->RefreshEntry(13, true, false));
    EXPECT_EQ(line(13), nullptr);
}

TEST_F(ItemListDlgTest, TheDuplicateCheckRenamesOnOkAndStopsOnCancel)
{
    m_host.layout.items.push_back(item(20, cover::kItemLine, "")); // a second unnamed line
    m_host.layout.items.push_back(item(21, cover::kItemInput, "見積金額"));
    m_host.layout.items.push_back(item(22, cover::kItemText, "宛名"));
    // The items were added behind the dialog's back, so the list has to be filled again.
    m_dlg->Fill("表紙A");

    std::vector<std::string> asked;
    // A text is the new name for the second item; nullopt stands for Cancel.
    std::vector<std::optional<std::string>> answers = {"見積金額2", std::nullopt};
    m_dlg->setNameCheckRunner([&](const HCtrlData& first, const HCtrlData& second) {
        // The status text is there only while the check runs; the last line of the test finds it
        // empty again.
        EXPECT_EQ(m_dlg->statusText(), QStringLiteral("重複名のﾁｪｯｸ中です。"));
        asked.push_back(std::to_string(first.m_ItemNo) + "/" + std::to_string(second.m_ItemNo));
        std::optional<std::string> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    QTest::mouseClick(button(CItemListDlg::IDC_CHECK_NAMES), Qt::LeftButton);

    // The lower number comes first in each pair, and a text and an input item clash although their
    // kinds differ. Items 7 and 20, both lines without a name, are not asked about.
    EXPECT_EQ(asked, (std::vector<std::string>{"3/21", "12/22"}));
    EXPECT_EQ(m_host.findItem(21)->m_Name, "見積金額2");
    EXPECT_EQ(line(21)->text(), QStringLiteral("0021:見積金額2           :入力  "));
    // Cancelled: item 22 keeps its name and line.
    EXPECT_EQ(m_host.findItem(22)->m_Name, "宛名");
    EXPECT_EQ(line(22)->text(), QStringLiteral("0022:宛名                :文字列"));
    EXPECT_TRUE(m_dlg->statusText().isEmpty());
}

TEST_F(ItemListDlgTest, TheDuplicateDialogNamesTheSecondItem)
{
    m_host.layout.items.push_back(item(21, cover::kItemInput, "見積金額"));
    m_dlg->Fill("表紙A");
    // Both handlers are queued before the click, because the dialog is modal and the click returns
    // only once it has closed.
    testsupport::ModalDialogs dialogs;
    dialogs.then<cover::CItemNameChkDlg>([](cover::CItemNameChkDlg* d) {
        const auto text = [d](int id) { return dialogs::findControl<QLabel>(d, id)->text(); };
        EXPECT_EQ(d->windowTitle(), QStringLiteral("重複したｱｲﾃﾑ名称が有ります。"));
        EXPECT_EQ(text(cover::CItemNameChkDlg::IDC_FIRST_NO), QStringLiteral("0003"));
        EXPECT_EQ(text(cover::CItemNameChkDlg::IDC_SECOND_NO), QStringLiteral("0021"));
        EXPECT_EQ(text(cover::CItemNameChkDlg::IDC_FIRST_KIND), QStringLiteral("文字列"));
        EXPECT_EQ(text(cover::CItemNameChkDlg::IDC_SECOND_KIND), QStringLiteral("入力  "));
        auto* name = dialogs::findControl<QLineEdit>(d, cover::CItemNameChkDlg::IDC_SECOND_NAME);
        EXPECT_EQ(name->text(), QStringLiteral("見積金額"));
        // The trailing space is typed on purpose: the name stored below comes without it.
        typeOver(name, QStringLiteral("税込金額 "), true);
        // Control 1 is the OK button and 2 the Cancel button.
        QTest::mouseClick(dialogs::findControl<QPushButton>(d, 1), Qt::LeftButton);
    });
    // Cancel on a second pass changes nothing.
    dialogs.then<cover::CItemNameChkDlg>([](cover::CItemNameChkDlg* d) {
        auto* name = dialogs::findControl<QLineEdit>(d, cover::CItemNameChkDlg::IDC_SECOND_NAME);
        typeOver(name, QStringLiteral("別名"), true);
        QTest::mouseClick(dialogs::findControl<QPushButton>(d, 2), Qt::LeftButton);
    });
    QTest::mouseClick(button(CItemListDlg::IDC_CHECK_NAMES), Qt::LeftButton);
    EXPECT_EQ(m_host.findItem(21)->m_Name, "税込金額");
    EXPECT_EQ(line(21)->text(), QStringLiteral("0021:税込金額            :入力  "));

    // Brings the clash back in the item only; the list line still reads 税込金額. The second check
    // must therefore compare the items' names and not the displayed lines.
    m_host.findItem(21)->m_Name = "見積金額";
    QTest::mouseClick(button(CItemListDlg::IDC_CHECK_NAMES), Qt::LeftButton);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(m_host.findItem(21)->m_Name, "見積金額");
    EXPECT_EQ(m_host.findItem(3)->m_Name, "見積金額");
}

TEST_F(ItemListDlgTest, LinesAndButtonsReachTheLayout)
{
    // Without a selected item the buttons on the item do nothing; the others act.
    for (int id : {CItemListDlg::IDC_PROPERTIES, CItemListDlg::IDC_DELETE, CItemListDlg::IDC_SERIES_PASTE,
                   CItemListDlg::IDC_FORM_PROPERTIES, CItemListDlg::IDC_SNAP_ALL})
        QTest::mouseClick(button(id), Qt::LeftButton);
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"form", "snap"}));
    m_host.calls.clear();

    // The selection has to come before the properties call, since the properties are those of the
    // selected item.
    clickLine(12);
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"select 12", "properties"}));
    m_host.calls.clear();
    QTest::mouseDClick(m_dlg->list()->viewport(), Qt::LeftButton, {},
                       m_dlg->list()->visualItemRect(line(12)).center());
    // A double click also carries ordinary press events, which may log calls of their own, so only
    // the last entry is checked.
    EXPECT_EQ(m_host.calls.back(), "properties");
    m_host.calls.clear();
    for (int id : {CItemListDlg::IDC_PROPERTIES, CItemListDlg::IDC_DELETE, CItemListDlg::IDC_SERIES_PASTE})
        QTest::mouseClick(button(id), Qt::LeftButton);
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"properties", "delete", "paste"}));
    m_host.calls.clear();

    // The layout selecting an item moves the list without calling the layout back.
    m_dlg->SelectEntry(3);
    EXPECT_EQ(m_dlg->list()->currentItem(), line(3));
    EXPECT_TRUE(m_host.calls.empty());

    // The close box only hides the window.
    m_dlg->close();
    EXPECT_FALSE(m_dlg->isVisible());
    // Five lines also show that the delete button only asks the layout: FakeHost just logs the
    // request, so no line went away.
    EXPECT_EQ(m_dlg->list()->count(), 5);
}

TEST(DesignDialogsTest, GridStepsBelowOneCannotBeEntered)
{
    // The values are grid width, grid height, snap and show. Show starts off, so the click below
    // turns it on, while snap stays as given.
    cover::CGridSetDlg dialog({144, 120, true, false});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ｸﾞﾘｯﾄﾞの設定"));
    auto* width = dialogs::findControl<QSpinBox>(&dialog, cover::CGridSetDlg::IDC_WIDTH);
    auto* height = dialogs::findControl<QSpinBox>(&dialog, cover::CGridSetDlg::IDC_HEIGHT);
    ASSERT_TRUE(width && height);
    typeOver(width, "0");
    typeOver(height, "-5");
    auto* show = dialogs::findControl<QAbstractButton>(&dialog, cover::CGridSetDlg::IDC_SHOW);
    // The default click point is the widget's centre, which can lie to the right of the box and
    // its text and miss both.
    QTest::mouseClick(show, Qt::LeftButton, {}, {8, show->height() / 2}); // on its box
    QTest::mouseClick(dialogs::findControl<QPushButton>(&dialog, 1), Qt::LeftButton);
    const cover::GridSettings s = dialog.settings();
    // Only the lower bound is checked, not which value remains after the refused input.
    EXPECT_GE(s.gridX, 1);
    EXPECT_GE(s.gridY, 1);
    EXPECT_TRUE(s.snap);
    EXPECT_TRUE(s.showGrid);

    cover::CGridSetDlg again({144, 120, false, false});
    auto* w = dialogs::findControl<QSpinBox>(&again, cover::CGridSetDlg::IDC_WIDTH);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    typeOver(w, "288");
    // Read without pressing OK: settings takes what the fields hold at the moment.
    EXPECT_EQ(again.settings().gridX, 288);
    // Values from the caller are held to the same bound: a height of -3 comes back as 1, without
    // the dialog being shown.
    EXPECT_EQ(cover::CGridSetDlg({0, -3, false, false}).settings().gridY, 1);
}

TEST(DesignDialogsTest, TheSeriesPasteStartsAtOneOfEach)
{
    cover::CCopyPasteLDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("連続貼付け設定"));
    // The starting values can be read before the dialog is shown.
    const cover::SeriesPaste v = dialog.value();
    EXPECT_EQ(v.count, 1);
    EXPECT_EQ(v.gridOffset, 1);
    EXPECT_EQ(v.lineOffset, 1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* count = dialogs::findControl<QSpinBox>(&dialog, cover::CCopyPasteLDlg::IDC_COUNT);
    typeOver(count, "3");
    auto* grid = dialogs::findControl<QSpinBox>(&dialog, cover::CCopyPasteLDlg::IDC_GRID_OFFSET);
    typeOver(grid, "2");
    // As with the grid dialog, typed values count without OK.
    EXPECT_EQ(dialog.value().count, 3);
    EXPECT_EQ(dialog.value().gridOffset, 2);
}

} // namespace
