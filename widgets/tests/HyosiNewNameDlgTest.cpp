// The one-line name dialog as its user meets it: the texts of each mode, the access key of the field,
// OK refused while the field is empty, and the typed name read back.
#include "widgets/HyosiNewNameDlg.h"

#include "testsupport/AccessKeys.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Typing.h"
#include "widgets/DialogControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row per constructor argument, with the exact UTF-8 texts expected for it. The "&" belongs to
// the label text, because QLabel::text() returns it unchanged.
struct ModeCase
{
    int mode;
    const char* caption;
    const char* prompt;
    const char* label;
};

TEST(HyosiNewNameDlg, EachModeShowsItsCaptionPromptAndLabel)
{
    // Mode 7 expects the same texts as mode 0, so a number outside 0 to 4 falls back to the
    // new-cover texts. An empty prompt still needs its label control, since the loop requires both
    // labels to exist.
    const ModeCase cases[] = {
        {0, "新規表紙名入力", "", "表紙名(&N)"},
        {1, "貼り付け 表紙名入力", "貼り付ける表紙の新しい表紙名を入力して下さい", "表紙名(&N)"},
        {2, "表紙名の変更", "新しい表紙名を入力して下さい", "表紙名(&N)"},
        {3, "ﾌｫｰﾑｸﾞﾙｰﾌﾟの新規作成", "新しいﾌｫｰﾑｸﾞﾙｰﾌﾟ名を入力して下さい", "ﾌｫｰﾑｸﾞﾙｰﾌﾟ名(&N)"},
        {4, "変換設定の新規作成", "新しい変換設定名を入力して下さい", "変換設定名(&N)"},
        {7, "新規表紙名入力", "", "表紙名(&N)"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        CHyosiNewNameDlg dialog(c.mode);
        EXPECT_EQ(dialog.templateId(), 351);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        auto* prompt = dialogs::findControl<QLabel>(&dialog, CHyosiNewNameDlg::IDC_PROMPT);
        auto* label = dialogs::findControl<QLabel>(&dialog, CHyosiNewNameDlg::IDC_LABEL);
        // Both pointers are dereferenced below, so a missing control ends the whole test here, and
        // the modes after it are not run.
        ASSERT_TRUE(prompt && label);
        EXPECT_EQ(prompt->text().toStdString(), c.prompt);
        EXPECT_EQ(label->text().toStdString(), c.label);
        // Qt moves the focus to a label's buddy on its access key, so without this link Alt+N
        // would not reach the name field.
        EXPECT_EQ(label->buddy(), dialogs::findControl<QLineEdit>(&dialog, CHyosiNewNameDlg::IDC_NAME));
        EXPECT_TRUE(testsupport::AccessKeyFaults(dialog).empty());
    }
}

TEST(HyosiNewNameDlg, TooltipsOnlyWithTheSetting)
{
    CHyosiNewNameDlg off(1, nullptr, false);
    EXPECT_TRUE(off.nameField()->toolTip().isEmpty());
    CHyosiNewNameDlg on(1, nullptr, true);
    EXPECT_EQ(on.nameField()->toolTip().toStdString(), "新しく作る表紙の名前を入力します");
    EXPECT_EQ(on.okButton()->toolTip().toStdString(),
              "入力された名前で表紙を新規作成して表紙の入力画面を表示します");
    EXPECT_EQ(on.cancelButton()->toolTip().toStdString(), "表紙の新規作成をキャンセルします");
}

// The proposed name is offered selected, so typing replaces it; an emptied field keeps the dialog open
// on OK; the typed name comes back after OK.
TEST(HyosiNewNameDlg, TypedNameIsReadAfterOkAndAnEmptyNameIsNotAccepted)
{
    testsupport::ModalDialogs dialogs;
    bool stayedOpen = false;
    // Queued before exec(), which blocks until the dialog closes; the steps run against the open
    // dialog.
    dialogs.then<CHyosiNewNameDlg>([&](CHyosiNewNameDlg* d) {
        EXPECT_EQ(d->nameField()->text().toStdString(), "見積表紙");
        testsupport::FocusField(d->nameField());
        // One Delete empties the field only if the whole name is selected. With a bare caret it
        // would remove at most one character, and OK would then accept the rest.
        QTest::keyClick(d->nameField(), Qt::Key_Delete);
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        // Noted while the dialog is still open and checked after exec() returns.
        stayedOpen = d->isVisible();
        QTest::keyClicks(d->nameField(), QStringLiteral("Cover B"));
        QTest::keyClick(d->nameField(), Qt::Key_Return);
    });
    CHyosiNewNameDlg dialog(2);
    dialog.setName("見積表紙");
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.name(), "Cover B");
}

TEST(HyosiNewNameDlg, CancelRejects)
{
    testsupport::ModalDialogs dialogs;
    // QDialog turns Escape into reject(), which ends exec().
    dialogs.then<CHyosiNewNameDlg>([](CHyosiNewNameDlg* d) { QTest::keyClick(d, Qt::Key_Escape); });
    CHyosiNewNameDlg dialog(1);
    dialog.setName("A");
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

} // namespace
