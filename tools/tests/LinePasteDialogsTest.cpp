// The extended paste's options (the word from the controls, what each clipboard kind enables, the
// standard) and the paste count dialog's values and standard.
#include "data/CopyReference.h"
#include "settings/SystemSettings.h"
#include "testsupport/TestServices.h"
#include "tools/DropCntSetDlg.h"
#include "tools/LinePasteExDlg.h"
#include "tools/model/LinePasteExOptions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace tools {
namespace {

// Follows an option word through the extended paste: from the stored word to the check boxes, from
// the boxes and the clipboard kind to the enabled states, and from both to the word OK gives. The
// first two tests call the plain functions for this; the third takes the same path through the
// dialog, with the profile carrying the standard from one dialog to the next. The last test works
// the paste count dialog, whose standard goes into the program-wide settings. Both dialogs ask
// before storing a standard, so the prompter's answer is set before OnSetStandard runs.
TEST(LinePasteExOptions, TheWordForEachClipboardKind)
{
    // The rows show 0x01 as the flat paste, 0x10 as the skip, 0x20 as insert and 0x400 as the
    // inner paste. Where stored and pasted differ, a box was checked but not enabled.
    struct Case
    {
        const char* what;
        int stored;
        LinePasteExMode mode;
        int pasted;   // the word OK gives
        bool flatOn;  // 細目は貼り付けない enabled
        bool skipOn;  // 細目が有る行は貼り付けない enabled
        bool innerOn; // 工種内の細目を貼り付ける enabled
    };
    // Example, 0x431 with several branches: the inner paste (0x400) and the skip (0x10) are
    // disabled for this kind, and the checked skip still disables the flat paste (0x01), so insert
    // (0x20) is all that remains.
    const Case cases[] = {
        {"a first run: overwrite, nothing checked", 0, LinePasteExMode::Lines, 0, true, true, false},
        {"insert without lower-level lines", 0x21, LinePasteExMode::Lines, 0x21, true, true, false},
        {"every clearing option", 0x2E, LinePasteExMode::Lines, 0x2E, true, true, false},
        {"skipping lines disables and drops the flat paste", 0x11, LinePasteExMode::Lines, 0x10, false, true,
         false},
        {"the inner paste is off for lines", 0x400, LinePasteExMode::Lines, 0, true, true, false},
        {"one branch: inner and skip", 0x410, LinePasteExMode::OneBranch, 0x410, false, true, true},
        // A checked skip box disables the flat paste even while it is disabled itself.
        {"one branch without inner: no skip", 0x10, LinePasteExMode::OneBranch, 0, false, false, true},
        {"several branches: neither", 0x431, LinePasteExMode::Other, 0x20, false, false, false},
        {"several branches, flat only", 0x01, LinePasteExMode::Other, 0x01, true, false, false},
    };
    for (const Case& c : cases) {
        const LinePasteExChecks checks = ChecksFromWord(c.stored);
        // The enabled states need the checks as well as the mode, since one box can disable
        // another: a checked skip blocks the flat paste, and with one branch the skip itself needs
        // the inner paste checked.
        const LinePasteExEnables enables = EnablesFor(checks, c.mode);
        EXPECT_EQ(PasteWord(checks, enables), c.pasted) << c.what;
        EXPECT_EQ(enables.flat, c.flatOn) << c.what;
        EXPECT_EQ(enables.skipLower, c.skipOn) << c.what;
        EXPECT_EQ(enables.inner, c.innerOn) << c.what;
        EXPECT_EQ(StandardWord(checks), c.stored) << c.what; // the standard keeps every box as shown
    }
}

// The mode is read from the bytes of a serialized CopyReference: a range of lines gives Lines, one
// node gives OneBranch, two nodes give Other. The second argument marks a drop, for which a range
// of lines no longer counts as Lines.
TEST(LinePasteExOptions, TheModeOfAClipboardBlock)
{
    const auto bytes = [](const estdata::CopyReference& r) { return r.Serialize(); };
    const auto lines = bytes(estdata::CopyReference::ForRange("/tmp/a.qv1", 5, 7, 3));
    const auto one = bytes(estdata::CopyReference::ForNodes("/tmp/a.qv1", {{10, -1, -1, -1, -1}}));
    const auto two =
        bytes(estdata::CopyReference::ForNodes("/tmp/a.qv1", {{10, -1, -1, -1, 1}, {11, -1, -1, -1, -1}}));
    // No bytes and bad bytes differ: an empty block gives Lines, while three bytes that are no
    // reference give Other, the mode that enables neither the skip nor the inner paste.
    const std::vector<std::uint8_t> none;
    const std::vector<std::uint8_t> broken{1, 2, 3};
    EXPECT_EQ(PasteExModeOf(none, false), LinePasteExMode::Lines);
    EXPECT_EQ(PasteExModeOf(lines, false), LinePasteExMode::Lines);
    EXPECT_EQ(PasteExModeOf(one, false), LinePasteExMode::OneBranch);
    EXPECT_EQ(PasteExModeOf(two, false), LinePasteExMode::Other);
    EXPECT_EQ(PasteExModeOf(broken, false), LinePasteExMode::Other);
    // A drop is one branch or else "other".
    EXPECT_EQ(PasteExModeOf(lines, true), LinePasteExMode::Other);
    EXPECT_EQ(PasteExModeOf(one, true), LinePasteExMode::OneBranch);
}

// One word traced through two dialogs: 0x411 is stored, clearing the skip leaves 0x401, and insert
// makes it 0x421, which becomes the standard. OK then gives 0x21, because the inner box is
// disabled for lines.
TEST(LinePasteExDlg, TheStandardKeepsDisabledBoxesAndOkDropsThem)
{
    testsupport::TestServices ts;
    ts.profile.WriteProfileInt(CLinePasteExDlg::kSection, CLinePasteExDlg::kEntry, 0x400 | 0x10 | 0x01);
    CLinePasteExDlg dialog(ts.prompter, ts.profile, LinePasteExMode::Lines, false);
    // The stored 0x400 shows as a check mark although this mode disables the box; if it were
    // unchecked here, setting the standard would lose it.
    EXPECT_TRUE(dialog.box(kPasteExInner)->isChecked());
    EXPECT_FALSE(dialog.box(kPasteExInner)->isEnabled());
    EXPECT_FALSE(dialog.box(kPasteExFlat)->isEnabled());
    EXPECT_TRUE(dialog.overwriteButton()->isChecked());
    // Clearing 細目が有る行は貼り付けない enables 細目は貼り付けない again.
    dialog.box(kPasteExSkipLower)->click();
    EXPECT_TRUE(dialog.box(kPasteExFlat)->isEnabled());
    dialog.insertButton()->setChecked(true);
    ts.prompter.answer(framework::IDYES);
    dialog.OnSetStandard();
    EXPECT_EQ(ts.profile.GetProfileInt(CLinePasteExDlg::kSection, CLinePasteExDlg::kEntry, 0), 0x421);
    dialog.accept();
    EXPECT_EQ(dialog.optionWord(), 0x21);

    // No to the question stores nothing.
    CLinePasteExDlg second(ts.prompter, ts.profile, LinePasteExMode::OneBranch, false);
    // This check adds 0x02 to the 0x421 read from the profile. Declining leaves the profile alone
    // but does not undo the box, and with one branch the inner paste is enabled, so OK keeps 0x400
    // and gives 0x423.
    second.box(kPasteExClearQuantity)->setChecked(true);
    ts.prompter.answer(framework::IDNO);
    second.OnSetStandard();
    EXPECT_EQ(ts.profile.GetProfileInt(CLinePasteExDlg::kSection, CLinePasteExDlg::kEntry, 0), 0x421);
    second.accept();
    EXPECT_EQ(second.optionWord(), 0x423);
}

TEST(DropCntSetDlg, ValuesEditingAndTheStandard)
{
    testsupport::TestServices ts;
    // This has to refer to the live settings: the checks after OnSetStandard read the stored
    // values through it, and a copy would still hold the old ones.
    const settings::ProgramWideSettings& g = ts.settings.Globals();
    DropCntValues values;
    values.text = "式";
    values.count = g.RDropParaSet_DropCnt;
    values.direction = g.RDropParaSet_DropMode;
    values.newLines = g.RDropParaSet_NewLine;
    values.readOnlyText = g.RDropParaSet_DropStrReadonly;
    CDropCntSetDlg dialog(ts.prompter, ts.settings, values, false);
    // A fresh profile: count 1, downward, no new lines, the text read-only.
    EXPECT_EQ(dialog.countField()->value(), 1);
    EXPECT_TRUE(dialog.downButton()->isChecked());
    EXPECT_FALSE(dialog.newLinesBox()->isChecked());
    EXPECT_TRUE(dialog.textField()->isReadOnly());
    EXPECT_EQ(dialog.textField()->text(), QStringLiteral("式"));

    // New lines go with the downward direction, so down is chosen again before the box is checked
    // further on.
    dialog.upButton()->setChecked(true);
    EXPECT_FALSE(dialog.newLinesBox()->isEnabled());
    dialog.downButton()->setChecked(true);
    EXPECT_TRUE(dialog.newLinesBox()->isEnabled());
    // The edit button unlocks the text, and the unlocked state becomes part of the standard: the
    // stored read-only value is 0 below.
    dialog.editButton()->click();
    EXPECT_FALSE(dialog.textField()->isReadOnly());
    dialog.textField()->setText(QStringLiteral("m2"));
    dialog.countField()->setValue(12);
    dialog.newLinesBox()->setChecked(true);
    EXPECT_EQ(dialog.countField()->maximum(), 9999);
    EXPECT_EQ(dialog.countField()->minimum(), 0);

    ts.prompter.answer(framework::IDYES);
    dialog.OnSetStandard();
    EXPECT_EQ(g.RDropParaSet_DropCnt, 12);
    EXPECT_EQ(g.RDropParaSet_DropMode, 1);
    EXPECT_EQ(g.RDropParaSet_NewLine, 1);
    EXPECT_EQ(g.RDropParaSet_DropStrReadonly, 0);
    EXPECT_EQ(ts.settings.SysSetChangeFlag(), 1);

    dialog.accept();
    EXPECT_EQ(dialog.values().text, "m2");
    EXPECT_EQ(dialog.values().count, 12);
    EXPECT_EQ(dialog.values().direction, 1);
    EXPECT_EQ(dialog.values().newLines, 1);
}

} // namespace
} // namespace tools
