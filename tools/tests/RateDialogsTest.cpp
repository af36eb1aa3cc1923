// The rate dialogs and the calculator with a stand-in owner: the profit rate's check, a failed run
// that keeps the dialog open and the file unmarked, the standard settings, a damaged stored digit, the
// tree's several work types; the calculator writing into the editor it was given.
#include "framework/core/ScriptedPrompter.h"
#include "platform/registry/Profile.h"
#include "platform/registry/RegistryStore.h"
#include "settings/SysSetData.h"
#include "testsupport/TempDir.h"
#include "tools/KakeCalcDlg.h"
#include "tools/LineCalcDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using tools::CKakeCalcDlg;
using tools::RateKind;

// Runs the rate dialogs against a recording owner, so the tests see the parameters a dialog hands
// over without any estimate being calculated. A dialog gets its target, is initialised, and then
// calls the driver with apply false for a trial or true for a run; the amounts that come back fill
// its fields, and a successful run marks the file modified. The fixture holds the recorded calls,
// the driver's answer and the count of modified marks, which the driver and the tests share. The
// calculator test uses just the prompter and the settings.
class RateDialogsTest : public ::testing::Test
{
protected:
    // A dialog with an owner whose driver records its calls and answers `m_driverAnswer`.
    std::unique_ptr<CKakeCalcDlg> dialog(RateKind kind, bool tree = false, bool selection = false)
    {
        auto d = std::make_unique<CKakeCalcDlg>(kind, m_prompter, m_profile);
        tools::KakeCalcTarget target;
        // The answer is read at each call, so a test can change m_driverAnswer between two runs of
        // the same dialog. The two amounts differ in size, so a field filled from the wrong one is
        // noticed.
        target.driver = [this](const KakeCalcParam& param, bool apply, AmountDelta* amounts) {
            m_calls.push_back({param, apply});
            amounts->m_new1 = platform::Currency::fromWhole(1234567);
            amounts->m_old1 = platform::Currency::fromWhole(89);
            return m_driverAnswer;
        };
        target.markModified = [this] { ++m_modified; };
        target.title = "仮設工事";
        target.settings = &m_settings;
        target.treeOwner = tree;
        target.selection = selection;
        target.startOrder = 2;
        target.endOrder = 4;
        d->SetCalcTarget(std::move(target));
        // Initialising comes after the target is set, because the title and the enabled controls
        // depend on it.
        d->OnInitDialog();
        return d;
    }
    void typeRate(CKakeCalcDlg& d, const char* text)
    {
        auto* rate = d.findChild<QLineEdit*>("rate");
        // Selecting the old text first makes the typed rate replace it; otherwise the keys would
        // be added to what the field already shows.
        rate->selectAll();
        QTest::keyClicks(rate, text);
    }

    struct Call
    {
        KakeCalcParam param;
        bool apply;
    };
    // The order of these three matters: the store is built on the directory's path and the profile
    // on the store, and members are constructed in the order they are declared.
    testsupport::TempDir m_dir;
    platform::RegistryStore m_store{m_dir.path()};
    platform::Profile m_profile{m_store, "Norvane", "Test"};
    framework::ScriptedPrompter m_prompter;
    settings::EstSetData m_settings;
    std::vector<Call> m_calls;
    bool m_driverAnswer = true;
    int m_modified = 0;
};

TEST_F(RateDialogsTest, TheProfitRateIsCheckedBeforeAnythingRuns)
{
    auto d = dialog(RateKind::Profit);
    // These lie just outside the range on both sides: 100 is itself refused, while 99.999 further
    // down passes. Each refusal shows a message, so each pass sets its own answer.
    for (const char* refused : {"100", "-1"}) {
        typeRate(*d, refused);
        m_prompter.answer(framework::IDOK);
        d->OnTrial();
        ASSERT_FALSE(m_prompter.shown().empty());
        EXPECT_EQ(m_prompter.shown().back().text,
                  "掛率値が不正です。0以上 100未満の掛率を入力してください。");
    }
    EXPECT_TRUE(m_calls.empty());
    typeRate(*d, "99.999");
    d->OnTrial();
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_FALSE(m_calls[0].apply);
    EXPECT_EQ(m_calls[0].param.m_Rate, "99.999");
    EXPECT_EQ(m_calls[0].param.m_Source, 1); // the standard: from the cost side
    EXPECT_EQ(m_calls[0].param.m_Target, 0);
    EXPECT_EQ(m_calls[0].param.m_Categories, " ");
    EXPECT_EQ(m_calls[0].param.m_Digit, -4); // nothing stored: "小数4桁目"
    // The driver's m_new1 arrives in the list's estimate field and m_old1 in the total's, with
    // thousands separators.
    EXPECT_EQ(d->findChild<QLineEdit*>("listEstimate")->text(), QStringLiteral("1,234,567"));
    EXPECT_EQ(d->findChild<QLineEdit*>("totalEstimate")->text(), QStringLiteral("89"));
}

TEST_F(RateDialogsTest, AFailedRunKeepsTheDialogOpenAndTheFileUnmarked)
{
    auto d = dialog(RateKind::UnitPrice, false, true);
    d->show();
    typeRate(*d, "-10"); // any rate for the unit-price rate
    m_driverAnswer = false;
    m_prompter.answer(framework::IDOK);
    d->OnRun();
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_TRUE(m_calls[0].apply);
    // The fixture's startOrder 2 and endOrder 4 become the first and last line of the range.
    EXPECT_EQ(m_calls[0].param.m_RangeFlag, 1); // lines were selected
    EXPECT_EQ(m_calls[0].param.m_First, 2);
    EXPECT_EQ(m_calls[0].param.m_Last, 4);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(m_modified, 0);

    // The same dialog is run again, which shows that the failure left it usable; the file is
    // marked once, for the successful run.
    m_driverAnswer = true;
    m_prompter.answer(framework::IDOK);
    d->OnRun();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(m_modified, 1);
}

// The two kinds keep their standards in separate sections and in different forms: rounding stores
// the digit's list index and the category as shown, the profit rate stores the digit's value and
// the category's short form.
TEST_F(RateDialogsTest, TheStandardSettingsAndADamagedDigit)
{
    m_profile.WriteProfileInt("KAKE_CALCDLG\\MARUME", "MARUMEKETA", 42);
    auto d = dialog(RateKind::Rounding);
    // The stored 42 is not used as an index; the list falls back to entry 8.
    EXPECT_EQ(d->findChild<QComboBox*>("keta")->currentIndex(), 8);
    EXPECT_EQ(d->findChild<QLineEdit*>("rate"), nullptr);
    d->findChild<QComboBox*>("keta")->setCurrentIndex(2);
    d->findChild<QComboBox*>("kubun")->setCurrentText(QStringLiteral("A空白行"));
    m_prompter.answer(framework::IDYES);
    d->OnSetDefault();
    EXPECT_EQ(m_profile.GetProfileInt("KAKE_CALCDLG\\MARUME", "MARUMEKETA", -1), 2);       // the list index
    EXPECT_EQ(m_profile.GetProfileString("KAKE_CALCDLG\\MARUME", "KUBUN", ""), "A空白行"); // shown text

    auto profit = dialog(RateKind::Profit);
    profit->findChild<QComboBox*>("kubun")->setCurrentText(QStringLiteral("A空白行"));
    m_prompter.answer(framework::IDYES);
    profit->OnSetDefault();
    EXPECT_EQ(m_profile.GetProfileString("KAKE_CALCDLG\\RIEKI", "KUBUN", ""), "A "); // stored form
    // The default passed here is 0, so reading -4 proves that the value was written.
    EXPECT_EQ(m_profile.GetProfileInt("KAKE_CALCDLG\\RIEKI", "MARUMEKETA", 0), -4);  // digit value
    m_prompter.answer(framework::IDNO);
    profit->findChild<QComboBox*>("kubun")->setCurrentText(QStringLiteral("全部"));
    profit->OnSetDefault();
    EXPECT_EQ(m_profile.GetProfileString("KAKE_CALCDLG\\RIEKI", "KUBUN", ""), "A "); // declined
}

// With both tree and selection set, the range is fixed to the selected work types, and the title
// gets dots before the name.
TEST_F(RateDialogsTest, SeveralWorkTypesFromTheTreeShowOnlyTheTotals)
{
    m_settings.TATRFlg = 0; // automatic unit-price rounding in use
    auto d = dialog(RateKind::Profit, true, true);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("利益率掛率-．．．仮設工事"));
    EXPECT_FALSE(d->findChild<QRadioButton*>("rangeAll")->isEnabled());
    EXPECT_TRUE(d->findChild<QRadioButton*>("rangeSelected")->isChecked());
    EXPECT_FALSE(d->findChild<QCheckBox*>("lowerCalc")->isEnabled());
    EXPECT_TRUE(d->findChild<QRadioButton*>("roundAuto")->isChecked());
    EXPECT_FALSE(d->findChild<QRadioButton*>("roundNone")->isEnabled());
    // No rate is typed; the one the dialog starts with passes the check.
    d->OnTrial();
    ASSERT_EQ(m_calls.size(), 1u);
    // The target's startOrder of 2 is not handed on in this case; the range's first line is -1.
    EXPECT_EQ(m_calls[0].param.m_First, -1);
    EXPECT_EQ(m_calls[0].param.m_RoundSelect, 1);
    // The driver did return 1234567 for the list, but with several work types there is no single
    // list to show it for, so the field stays blank.
    EXPECT_EQ(d->findChild<QLineEdit*>("listEstimate")->text(), QString());
    EXPECT_EQ(d->findChild<QLineEdit*>("totalEstimate")->text(), QStringLiteral("89"));
}

TEST_F(RateDialogsTest, TheCalculatorWritesIntoTheEditorItWasGiven)
{
    // With these digits 1/8, which is 0.125, is written as 0.13.
    m_settings.Suryo = settings::DigitSpec{11, 2, 1};
    QLineEdit cell;
    QLineEdit other;
    // The focus is put on another editor to show that the result goes to the editor passed in, not
    // to the focused one.
    other.setFocus();
    {
        tools::CLineCalcDlg d(m_prompter, m_settings, &cell, 5, "1/8", false);
        d.OnInitDialog();
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(cell.text(), QStringLiteral("0.13"));
    EXPECT_EQ(other.text(), QString());
    {
        tools::CLineCalcDlg d(m_prompter, m_settings, &cell, 5, "6/0", false);
        d.OnInitDialog();
        // The dialog is shown first, because staying visible is how the test tells that OnOK
        // refused to close it.
        d.show();
        d.OnOK();
        EXPECT_TRUE(d.isVisible()); // invalid: stays open, nothing written
        EXPECT_EQ(cell.text(), QStringLiteral("0.13"));
        d.reject();
    }
    {
        tools::CLineCalcDlg d(m_prompter, m_settings, &cell, 5, "10^11", false);
        d.OnInitDialog();
        d.show();
        m_prompter.answer(framework::IDOK);
        d.OnOK();
        EXPECT_TRUE(d.isVisible());
        ASSERT_FALSE(m_prompter.shown().empty());
        EXPECT_EQ(m_prompter.shown().back().text, "数量がｵｰﾊﾞｰﾌﾛｰしました。");
        d.reject();
    }
    cell.setText(QStringLiteral("ab"));
    // With the caret between a and b, 7/2 gives a3.5b: the text around the caret is kept.
    cell.setCursorPosition(1);
    {
        tools::CLineCalcDlg d(m_prompter, m_settings, &cell, -1, "7/2", false);
        d.OnInitDialog();
        d.OnOK();
    }
    EXPECT_EQ(cell.text(), QStringLiteral("a3.5b")); // another column: inserted at the caret
}

} // namespace
