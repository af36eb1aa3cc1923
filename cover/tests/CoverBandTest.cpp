// The amounts band of the cover input view, driven with clicks and keys: the tax, the total and the
// label for each choice; an overflowing discount; an overflow met by the print dialogs' message (0x411)
// or by a change of the estimate (0x40B) keeps what the band showed; the three choices live in the
// tree window's print block, which the cover saves on close and before the main window's save.
#include "cover/tests/CoverWindowFixture.h"
#include "data/CalcException.h"
#include "data/EstUpdateData.h"
#include "data/PrtParamSet.h"
#include "framework/CommandRouter.h"
#include "framework/CommandTarget.h"
#include "framework/MessageEvent.h"
#include "services/WindowMap.h"
#include "widgets/edit/EditEx.h"

#include <QCheckBox>
#include <QLabel>

namespace {

using covertest::CoverWindowFixture;

// Drives a real cover window with mouse and keyboard and compares the texts of its amounts band.
// The view reads the estimate's total from the file and the tax and discount choices from the tree
// window's print block, which the open covers of the estimate share. Clicks and typing change that
// block at once, while changes made elsewhere reach the band through a message or when the window
// is activated. Prompts appear during the call that causes them, so a test queues its answer
// beforehand.
class CoverBandTest : public CoverWindowFixture
{
protected:
    struct Shown
    {
        std::string tax, total, estimate, label;
        bool operator==(const Shown&) const = default;
        // GoogleTest finds this friend through the argument's type and uses it to print both sides
        // of a failed comparison as readable amounts.
        friend void PrintTo(const Shown& s, std::ostream* os)
        {
            *os << "{" << s.tax << ", " << s.total << ", " << s.estimate << ", " << s.label << "}";
        }
    };
    static Shown shown(cover::CHyosiInpView* view)
    {
        return {view->taxEdit()->text().toStdString(), view->totalEdit()->text().toStdString(),
                view->estimateEdit()->text().toStdString(), view->taxLabel()->text().toStdString()};
    }
    static void click(QCheckBox* box, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Clicks near the left edge, on the box itself, because a check box ignores clicks in the
        // empty space to the right of its text.
        QTest::mouseClick(box, Qt::LeftButton, modifiers, QPoint(6, box->height() / 2));
        settle();
    }
    // Types the discount as the user does: the field's text selected, then the digits.
    static void typeDiscount(cover::CHyosiInpView* view, const QString& digits)
    {
        testsupport::FocusField(view->discountEdit());
        // Selecting the old text makes the digits replace it rather than extend it.
        QTest::keyClick(view->discountEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(view->discountEdit(), digits);
        settle();
    }
    // The estimate's total as the line engine leaves it after an edit (stored in ten-thousandths).
    void setEstimateTotal(std::int64_t yen)
    {
        // Writes past the view, so the band stays as it is until a change notice is sent. 200,000
        // yen is stored as 2,000,000,000, and even 9,999,999,999,999 yen times 10,000 still fits
        // in 64 bits.
        auto db = platform::db::Database::open(m_path);
        db->execute("UPDATE EstItem SET Kingaku1 = ?1 WHERE Code = '_Top'", {yen * 10000});
    }
};

TEST_F(CoverBandTest, TheBandShowsTaxAndTotalForEachChoice)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    EXPECT_EQ(shown(view), (Shown{"", "100,000", "100,000", "税額 10%"}));
    // With both boxes clear, neither the tax nor the discount field can be used.
    EXPECT_FALSE(view->taxEdit()->isEnabled());
    EXPECT_FALSE(view->discountEdit()->isEnabled());

    struct Step
    {
        const char* what;
        std::function<void()> act;
        Shown expected;
    };
    // The steps build on one another, so their order matters. The discount comes off before the
    // tax: 100,000 - 20,000 = 80,000, the tax is 8,000 and the total 88,000. Without tax the total
    // is 80,000. The estimate's own amount stays at 100,000 throughout.
    const Step steps[] = {
        {"tax on", [&] { click(view->taxCheck()); }, {"10,000", "110,000", "100,000", "税額 10%"}},
        {"discount on", [&] { click(view->discountCheck()); }, {"10,000", "110,000", "100,000", "税額 10%"}},
        {"discount 20000",
         [&] { typeDiscount(view, QStringLiteral("20000")); },
         {"8,000", "88,000", "100,000", "税額 10%"}},
        {"tax off", [&] { click(view->taxCheck()); }, {"", "80,000", "100,000", "税額 10%"}},
        {"discount off", [&] { click(view->discountCheck()); }, {"", "100,000", "100,000", "税額 10%"}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(shown(view), step.expected) << step.what;
    }
    EXPECT_TRUE(m_ts.prompter.shown().empty());
}

TEST_F(CoverBandTest, TheChoicesLiveInTheTreeWindowsBlockAndNothingElseOfItChanges)
{
    makeCover("表紙A");
    // A reference, so the later checks see what the view writes into the tree window's settings.
    settings::PrtParamData& block = m_tree->settings.PrintParam;
    block.PrtArea = 3;
    block.PrintOffsetX = 25;
    block.PaperSize = 9;
    block.PrtHyosi = 1;
    block.HyosiMode = 2;
    // The copy is taken before the window opens, so a change made by merely opening it would also
    // show in the comparison.
    const settings::PrtParamData before = block;
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    click(view->discountCheck());
    typeDiscount(view, QStringLiteral("20000"));
    click(view->taxCheck());

    // Only the three choices may differ from the earlier state; comparing whole blocks also
    // catches a change to a field no line here names.
    settings::PrtParamData expected = before;
    expected.PrtDiscount = 1;
    expected.Discount = "20000";
    expected.PrtTax = 1;
    EXPECT_EQ(block, expected);
    EXPECT_TRUE(m_ts.modifiedFlags.isModified(m_path));

    // Holding Ctrl changes the box only.
    click(view->taxCheck(), Qt::ControlModifier);
    EXPECT_FALSE(view->taxCheck()->isChecked());
    EXPECT_EQ(block.PrtTax, 1);

    // Closing the window stores the block as the estimate's ("見積書").
    QPointer<cover::CHyosiFrame> frame = frameOf(view);
    frame->close();
    // The frame is deleted some time after close, and the QPointer turns null when that happens.
    // Waiting for it makes sure the closing work is done before the stored block is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    settings::PrtParamData saved;
    ASSERT_EQ(CPrtParamSet(m_ts.records).LoadParam(m_path, "見積書", &saved), 1);
    EXPECT_EQ(saved.PrtDiscount, 1);
    EXPECT_EQ(saved.Discount, "20000");
    // The box was last seen cleared by the Ctrl click, yet 1 is stored: saving takes the value
    // from the block, not from the check box.
    EXPECT_EQ(saved.PrtTax, 1);
    EXPECT_EQ(saved.PrtArea, 3);
    EXPECT_EQ(saved.HyosiMode, 2);
}

TEST_F(CoverBandTest, AnOverflowingDiscountIsRefusedWithItsMessageAndStartsAgainAtZero)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    click(view->discountCheck());
    typeDiscount(view, QStringLiteral("999999999999")); // 12 digits: the figures still fit
    EXPECT_TRUE(m_ts.prompter.shown().empty());
    // 100,000 - 999,999,999,999 = -999,999,899,999, so a discount larger than the estimate is
    // accepted and gives a negative total.
    EXPECT_EQ(view->totalEdit()->text(), QStringLiteral("-999,999,899,999"));
    m_ts.prompter.answer(framework::IDOK);
    // Typed without selecting the field first, so the digit is added to the twelve already there.
    QTest::keyClicks(view->discountEdit(), QStringLiteral("9")); // 13 digits: the total overflows
    settle();
    ASSERT_EQ(m_ts.prompter.shown().size(), 1u);
    EXPECT_EQ(m_ts.prompter.shown()[0].text, cover::CHyosiInpView::kDiscountOverflowText);
    EXPECT_EQ(m_ts.prompter.shown()[0].caption, cover::CHyosiInpView::kInputErrorCaption);
    // The refused discount is reset both in the field and in the block, and the total returns to
    // the undiscounted 100,000.
    EXPECT_EQ(view->discountEdit()->GetText(), "0");
    EXPECT_EQ(m_tree->settings.PrintParam.Discount, "0");
    EXPECT_EQ(view->totalEdit()->text(), QStringLiteral("100,000"));
}

TEST_F(CoverBandTest, ChangedChoicesOfThePrintDialogsReachTheBandAndAnOverflowKeepsTheShownAmounts)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    services::CoverWindow* window = m_ts.windowMap.coverWindow(m_path, "表紙A");
    ASSERT_NE(window, nullptr);

    // The estimate print dialog turned the tax on (message 0x411).
    m_tree->settings.PrintParam.PrtTax = 1;
    window->applyPrintChoices();
    EXPECT_TRUE(view->taxCheck()->isChecked());
    EXPECT_EQ(shown(view), (Shown{"10,000", "110,000", "100,000", "税額 10%"}));

    // A discount the amounts cannot take: the engine's message, and the band keeps its amounts.
    m_tree->settings.PrintParam.PrtDiscount = 1;
    // Subtracting a negative discount raises the total: 100,000 + 9,999,999,999,999 =
    // 10,000,000,099,999, which has 14 digits.
    m_tree->settings.PrintParam.Discount = "-9999999999999";
    m_ts.prompter.answer(framework::IDOK);
    window->applyPrintChoices();
    ASSERT_EQ(m_ts.prompter.shown().size(), 1u);
    EXPECT_EQ(m_ts.prompter.shown()[0].text, CCalcException(CCalcException::AmountOverflow).what());
    EXPECT_EQ(shown(view), (Shown{"10,000", "110,000", "100,000", "税額 10%"}));
    // Unlike an overflow typed into the field, this one does not reset the discount to 0.
    EXPECT_EQ(m_tree->settings.PrintParam.Discount, "-9999999999999") << "the block is the dialog's";
}

TEST_F(CoverBandTest, ComingBackToTheWindowShowsTheChoicesTheEstimatePrintMadeMeanwhile)
{
    makeCover("表紙A");
    makeCover("表紙B");
    cover::CHyosiFrame* a = openWindow(m_path, "表紙A", 0);
    cover::CHyosiFrame* b = openWindow(m_path, "表紙B", 0);
    ASSERT_TRUE(a && b);
    // The second window must be the active one, or activating the first would change nothing and
    // so would not refresh it.
    ASSERT_EQ(m_area->activeSubWindow(), b);
    // Both windows share this block, and setting it directly informs neither of them.
    m_tree->settings.PrintParam.PrtTax = 1;
    m_area->setActiveSubWindow(a);
    settle();
    EXPECT_TRUE(a->inputView()->taxCheck()->isChecked());
    EXPECT_EQ(shown(a->inputView()), (Shown{"10,000", "110,000", "100,000", "税額 10%"}));
}

TEST_F(CoverBandTest, AChangedEstimateRecomputesTheBandAndAnOverflowKeepsTheShownAmounts)
{
    makeCover("表紙A");
    m_tree->settings.PrintParam.PrtTax = 1;
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    cover::CHyosiFrame* frame = frameOf(view);
    EstUpdateData notice;
    notice.m_filePath = m_path;
    // The notice names the file and says that totals changed; it carries no amount, so the view
    // has to read the new total itself.
    notice.m_flags = EstUpdateData::TotalsChanged;

    setEstimateTotal(200000);
    // A copy of the notice is sent, which leaves the original usable for the second message.
    framework::sendMessage(frame, services::WindowMap::kUpdateMessage, 0, 0, EstUpdateData(notice));
    EXPECT_EQ(shown(view), (Shown{"20,000", "220,000", "200,000", "税額 10%"}));

    // The total with tax would need 14 digits.
    setEstimateTotal(9999999999999);
    // Ten percent on top of 9,999,999,999,999 gives about 10,999,999,999,999. The band must then
    // keep the amounts from the first notice, although the file already holds the new total.
    m_ts.prompter.answer(framework::IDOK);
    framework::sendMessage(frame, services::WindowMap::kUpdateMessage, 0, 0, EstUpdateData(notice));
    ASSERT_EQ(m_ts.prompter.shown().size(), 1u);
    EXPECT_EQ(m_ts.prompter.shown()[0].text, CCalcException(CCalcException::AmountOverflow).what());
    EXPECT_EQ(shown(view), (Shown{"20,000", "220,000", "200,000", "税額 10%"}));
}

TEST_F(CoverBandTest, SaveStoresTheBlockAndGoesOnToTheMainWindowsSave)
{
    makeCover("表紙A");
    cover::CHyosiInpView* view = open("表紙A");
    ASSERT_NE(view, nullptr);
    activateMain();
    // Takes the main window's place at the end of the command route and counts the saves that
    // reach it. It claims only the save command, so others are reported as unhandled.
    struct MainWindowStandIn : framework::CommandTarget
    {
        int saves = 0;
        bool onCommand(int id) override
        {
            saves += id == cover::CHyosiInpView::ID_FILE_SAVE ? 1 : 0;
            return id == cover::CHyosiInpView::ID_FILE_SAVE;
        }
        bool hasCommandHandler(int id) const override { return id == cover::CHyosiInpView::ID_FILE_SAVE; }
    } mainWindow;
    m_ts.router.setMainFrame(&mainWindow);
    // The router asks for the active frame when a command runs, which lets the cover view see the
    // save before the main window does.
    m_ts.router.setActiveFrameSource([this] { return m_workspace.activeFrame(); });
    click(view->taxCheck());
    ASSERT_TRUE(m_ts.router.execute(cover::CHyosiInpView::ID_FILE_SAVE));
    // Exactly one save arrives: the cover passes the command on after storing its block and does
    // not use it up.
    EXPECT_EQ(mainWindow.saves, 1);
    settings::PrtParamData saved;
    ASSERT_EQ(CPrtParamSet(m_ts.records).LoadParam(m_path, "見積書", &saved), 1);
    EXPECT_EQ(saved.PrtTax, 1);
    m_ts.router.setMainFrame(nullptr);
}

} // namespace
