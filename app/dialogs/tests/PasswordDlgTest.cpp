// The start-up password dialogs: first password with confirmation, entry check without a bypass,
// setting, changing and deleting the password.
#include "app/dialogs/PasswordDlg.h"

#include "framework/core/ScriptedPrompter.h"
#include "platform/registry/RegistryStore.h"
#include "testsupport/TempDir.h"
#include "widgets/DialogControls.h"
#include "widgets/RepassWordDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using framework::IDCANCEL;
using framework::IDNO;
using framework::IDOK;
using framework::IDYES;

// Answers every plain message (MB_OK) itself; questions need queued answers.
struct Prompter : framework::ScriptedPrompter
{
    // Runs the password dialogs against a profile kept in a temporary directory. Prompter stands
    // in for message boxes: answers to questions are queued before the step that asks them, and
    // whatever ScriptedPrompter reports through the callback becomes a test failure. The tests
    // type into the fields, press OK or Cancel, and then check the last message, whether the
    // dialog is still open, and what the profile or the password object holds.
    Prompter() : ScriptedPrompter([](const std::string& what) { ADD_FAILURE() << what; }) {}
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override
    {
        // The mask keeps just the button type, so a message box with an icon flag still counts as
        // a plain one.
        if ((flags & framework::MB_TYPEMASK) == framework::MB_OK)
            answer(IDOK);
        return ScriptedPrompter::MessageBox(text, caption, flags);
    }
};

struct PasswordDlgTest : ::testing::Test
{
    // The order of these members matters: each is built from an earlier one, and destruction in
    // reverse keeps the directory until the store is gone.
    testsupport::TempDir dir;
    platform::RegistryStore store{dir.file("reg")};
    platform::Profile profile{store, "Norvane", "Qvx5L"};
    settings::StartupPassword password{profile};
    Prompter prompter;

    // The fallback tells a missing entry from an empty one: "mulberry" means nothing was ever
    // written, "" means the entry exists but is empty.
    std::string stored() const { return profile.GetProfileString("init", "data1", "mulberry"); }
    std::string lastMessage() const { return prompter.shown().empty() ? "" : prompter.shown().back().text; }

    static void type(QLineEdit* field, const char* text)
    {
        field->clear();
        // Real key events are sent so that the field treats the text as typed input, which the
        // checks for capitals depend on.
        QTest::keyClicks(field, QString::fromUtf8(text));
    }
    static QPushButton* button(QWidget* dlg, int id) { return dialogs::findControl<QPushButton>(dlg, id); }
};

TEST_F(PasswordDlgTest, FirstPasswordIsConfirmedThenStoredAsAHash)
{
    app::CPasswordDlg dlg(password, prompter, true);
    dlg.show();
    EXPECT_EQ(dlg.entryField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.entryField()->maxLength(), 250);

    // One character is below the minimum of two, so the dialog must stay at its first step.
    type(dlg.entryField(), "q");
    dlg.OnOK();
    EXPECT_NE(lastMessage().find("2文字以上"), std::string::npos);
    EXPECT_FALSE(dlg.confirmationMode());

    // A confirmation that differs puts the first entry back and starts over.
    type(dlg.entryField(), "pw");
    EXPECT_EQ(dlg.entryField()->text(), "PW");
    // Queued ahead because the question is asked inside OnOK.
    prompter.answer(IDYES);
    dlg.OnOK();
    ASSERT_TRUE(dlg.confirmationMode());
    EXPECT_EQ(dlg.promptText(), "確認のためﾊﾟｽﾜｰﾄﾞを再入力してください。");
    EXPECT_TRUE(dlg.entryField()->text().isEmpty());
    type(dlg.entryField(), "px");
    dlg.OnOK();
    EXPECT_EQ(lastMessage(), "入力されたﾊﾟｽﾜｰﾄﾞは正しくありません。");
    EXPECT_FALSE(dlg.confirmationMode());
    EXPECT_EQ(dlg.entryField()->text(), "PW");

    // Cancel while confirming returns to the first step without closing.
    prompter.answer(IDYES);
    dlg.OnOK();
    ASSERT_TRUE(dlg.confirmationMode());
    dlg.OnCancel();
    EXPECT_FALSE(dlg.confirmationMode());
    EXPECT_TRUE(dlg.isVisible());
    // The fallback comes back, so neither the failed nor the cancelled confirmation has written
    // anything.
    EXPECT_EQ(stored(), "mulberry");

    // Lower case first, capitals second: the field made both the same.
    type(dlg.entryField(), "pw");
    prompter.answer(IDYES);
    dlg.OnOK();
    type(dlg.entryField(), "PW");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(password.IsSet());
    // A hash, never the password: its salt and hash are random text, which holds "PW" now and then.
    EXPECT_EQ(password.StoredKind(), settings::StartupPassword::Kind::Hashed);
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(stored().rfind("$argon2id$", 0), 0u) << stored();
    EXPECT_TRUE(password.Verify("PW"));
    // Nothing left over means that each queued yes was really asked for.
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

TEST_F(PasswordDlgTest, EntryMustMatchAndCtrlShiftDoesNotBypass)
{
    ASSERT_TRUE(password.Set("OPEN1"));
    app::CPasswordDlg dlg(password, prompter, false);
    dlg.show();
    QPushButton* ok = button(&dlg, 1);
    ASSERT_NE(ok, nullptr);

    ok->click(); // empty entry: nothing happens
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_TRUE(dlg.isVisible());

    // A shortened entry, one with a wrong first letter and one with an extra character: a
    // comparison of just a part of the password would let one of them through.
    for (const char* wrong : {"OPEN", "XPEN1", "OPEN12"}) {
        type(dlg.entryField(), wrong);
        QTest::mouseClick(ok, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(lastMessage(), "ﾊﾟｽﾜｰﾄﾞが正しくありません。") << wrong;
        EXPECT_TRUE(dlg.isVisible()) << wrong;
    }
    // One message for each wrong entry and none for the empty click.
    EXPECT_EQ(prompter.shown().size(), 3u);

    // Lower case is accepted for the stored "OPEN1", because the field turns typed letters into
    // capitals.
    type(dlg.entryField(), "open1");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(PasswordDlgTest, SettingDialogChangesAndDeletesThePassword)
{
    ASSERT_TRUE(password.Set("OLD"));
    {
        CRepassWordDlg dlg(password, prompter, true);
        dlg.show();
        // The two entries differ in the last character alone; both fields must be emptied and the
        // dialog stay open.
        type(dlg.newField(), "new1");
        type(dlg.confirmField(), "new2");
        dlg.OnOK();
        EXPECT_EQ(prompter.shown().back().caption, "パスワードの変更");
        EXPECT_TRUE(dlg.newField()->text().isEmpty());
        EXPECT_TRUE(dlg.confirmField()->text().isEmpty());
        EXPECT_TRUE(dlg.isVisible());

        type(dlg.newField(), "n");
        type(dlg.confirmField(), "n");
        dlg.OnOK();
        EXPECT_EQ(lastMessage(),
                  "２文字以上のパスワードを設定してください。もう一度パスワードの入力を行って下さい。");
        // Checked after two refused attempts: neither may have touched the old password.
        EXPECT_TRUE(password.Verify("OLD"));

        // These differ only in case, so the field makes them equal and the change goes through.
        type(dlg.newField(), "new1");
        type(dlg.confirmField(), "NEW1");
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(stored().find("NEW1"), std::string::npos);
        EXPECT_TRUE(password.Verify("NEW1"));
        EXPECT_FALSE(password.Verify("OLD"));
    }
    // Cancel has to come first: the pass with IDOK deletes the password, and the other pass needs
    // one that it can keep.
    for (const int answer : {IDCANCEL, IDOK}) {
        CRepassWordDlg dlg(password, prompter, false);
        dlg.show();
        prompter.answer(answer);
        button(&dlg, 1196)->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted); // closes either way
        EXPECT_EQ(password.IsSet(), answer == IDCANCEL);
    }
    // Empty and not "mulberry": deleting leaves an empty entry behind instead of removing it.
    EXPECT_EQ(stored(), "");

    // The next start asks to create a new password.
    app::CPasswordDlg start(password, prompter, false);
    start.show();
    type(start.entryField(), "ab");
    prompter.answer(IDNO);
    start.OnOK();
    // The question is the last but one message, since the refusal follows it within the same OnOK.
    EXPECT_EQ(prompter.shown()[prompter.shown().size() - 2].text,
              "ﾊﾟｽﾜｰﾄﾞ ﾃﾞｰﾀﾍﾞｰｽがありません。 新規にﾊﾟｽﾜｰﾄﾞを作成しますか？");
    EXPECT_EQ(lastMessage(), "ﾊﾟｽﾜｰﾄﾞが正しくありません。");
    EXPECT_TRUE(start.isVisible());
}

} // namespace
