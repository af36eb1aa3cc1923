// The PDF security dialogs driven through their windows, with the passwords checked where they end
// up: protected in the profile, and protecting the PDF the export writes.
#include "export/PDF_Pass_Chk_Dlg.h"
#include "export/PDF_Security_Dlg.h"
#include "export/model/tests/ExportFixture.h"
#include "export/tests/DialogTestSupport.h"
#include "platform/registry/RegistryStore.h"
#include "settings/SystemSettings.h"

#include <QCheckBox>

using estexport::CPDF_Pass_Chk_Dlg;
using estexport::CPDF_Security_Dlg;
using namespace exporttest;

namespace {

// Runs the PDF security dialog and its re-typing dialog by clicking their controls, and follows
// the passwords into the settings, a profile in a temporary registry folder and an exported PDF.
// The usual path is to build the dialog, type and click, let run() apply an accepted result to the
// settings, then save them and read the stored values back. The re-typing dialog opens inside the
// click on OK, so its handler has to be registered before that click. Error messages go to the
// shared prompter, where the tests compare text and caption.
class SecurityDialogsTest : public ExportFixture
{
protected:
    SecurityDialogsTest() { settings.LoadSystemSettings(profile, m_dir.path()); }

    std::string stored(const std::string& key) const
    {
        return profile.GetProfileString("SYSTEMDATA", key, "<none>");
    }
    // Reads the whole file behind the current user's root, which lets a test search for a plain
    // password anywhere in it, not just under the expected keys.
    std::string storeBytes() const
    {
        return ReadBytes(store.folder() /
                         platform::RegistryStore::fileNameOf(platform::RegRoot::CurrentUser));
    }
    // Types the password into the next re-typing dialog and confirms it; then runs next.
    static void retype(const QString& password, std::function<void()> next = {})
    {
        // Captured by value: the handler runs inside a later click, when retype() has already
        // returned.
        WhenModal<CPDF_Pass_Chk_Dlg>([password, next](CPDF_Pass_Chk_Dlg* dlg) {
            Type(dialogs::findControl<QLineEdit>(dlg, 1029), password);
            // next runs before the click below, because confirming this dialog can bring up the
            // following one at once, and that one needs its handler waiting.
            if (next)
                next();
            Click(dlg, 1);
        });
    }
    // The dialog as the output dialog runs it: the result stored only after OK.
    int run(CPDF_Security_Dlg& dlg, const std::function<void()>& drive)
    {
        // show() returns at once, where exec() would block before drive() could click anything.
        dlg.show();
        drive();
        if (dlg.result() == QDialog::Accepted)
            estexport::ApplyPdfSecurity(settings, dlg.security());
        return dlg.result();
    }

    // Members are built in this order: profile takes the store and settings takes the secrets, so
    // both must follow what they use. m_dir is inherited and therefore exists before them.
    platform::RegistryStore store{m_dir.file("reg")};
    platform::Profile profile{store, "Norvane", "Qvx5L"};
    platform::SecretStore secrets{m_dir.file("secret.key")};
    settings::SystemSettings settings{secrets};
    Prompter prompter;
};

TEST_F(SecurityDialogsTest, OkStoresBothPasswordsProtectedAndTheExportHonoursThem)
{
    CPDF_Security_Dlg dlg(estexport::PdfSecurity::From(settings.Sys().Option), prompter, true);
    const int result = run(dlg, [&] {
        Type(dialogs::findControl<QLineEdit>(&dlg, 1029), "Open-123");
        Type(dialogs::findControl<QLineEdit>(&dlg, 1430), "Change-456");
        Click(&dlg, 1026);
        Click(&dlg, 1416);
        // The open password is typed again first, then the change password.
        retype("Open-123", [] { retype("Change-456"); });
        Click(&dlg, 1);
    });
    ASSERT_EQ(result, QDialog::Accepted) << prompter.last();
    EXPECT_TRUE(prompter.shown().empty()) << prompter.last();
    EXPECT_EQ(settings.SysSetChangeFlag(), 1);

    settings.SaveSystemSettings(profile);
    EXPECT_TRUE(platform::SecretStore::isProtected(stored("PDFOpenPassword")));
    EXPECT_EQ(secrets.unprotect(stored("PDFOpenPassword")), "Open-123");
    EXPECT_EQ(secrets.unprotect(stored("PDFSecurityPassword")), "Change-456");
    // The stored flag holds just the two ticked permissions, without kSecurityOn; the test adds
    // that bit itself before exporting. The default of -1 keeps a missing key from passing.
    EXPECT_EQ(profile.GetProfileInt("SYSTEMDATA", "PDFSecurityFlag", -1),
              estexport::kAllowPrint | estexport::kAllowSelect);
    const std::string bytes = storeBytes();
    EXPECT_EQ(bytes.find("Open-123"), std::string::npos);
    EXPECT_EQ(bytes.find("Change-456"), std::string::npos);

    // The output dialog switches security on; the PDF then needs the passwords.
    settings::SystemSettings loaded(secrets);
    // This second settings object gets the passwords by way of the profile alone, and shares the
    // secrets so that it can unprotect them.
    loaded.LoadSystemSettings(profile, m_dir.path());
    settings::SysSetData s = printtest::TestSettings();
    s.Option = loaded.Sys().Option;
    s.Option.PDFSecurityFlag |= estexport::kSecurityOn;
    auto built = build("W 工事\n  L 行 q=1 p=100\n");
    const auto r = request(built, estexport::ExportKind::Pdf, s);
    ASSERT_EQ(estexport::ExportEstimate(m_host, r).status, estexport::ExportResult::Status::Written)
        << lastMessage();
    const std::string file = ShellQuote(r.target.string());
    // Failing without a password and succeeding with the open password together show that the file
    // is encrypted and that the typed text opens it.
    EXPECT_NE(RunCommand("pdftotext " + file + " -").status, 0);
    EXPECT_EQ(RunCommand("pdftotext -upw Open-123 " + file + " -").status, 0);
    const std::string shown = RunCommand("qpdf --show-encryption --password=Open-123 " + file).output;
    EXPECT_NE(shown.find("print high resolution: allowed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("modify anything: not allowed"), std::string::npos) << shown;
}

TEST_F(SecurityDialogsTest, CancelChangesNothing)
{
    // Known values are set first, so that the dialog has something to show and Cancel has
    // something to preserve.
    settings.SetPdfPasswords("keep-open", "keep-change");
    settings.Modify([](settings::SysSetData& s, settings::ProgramWideSettings&) {
        s.Option.PDFSecurityFlag = estexport::kAllowPrint;
    });
    settings.SaveSystemSettings(profile);
    const std::string before = stored("PDFOpenPassword");

    CPDF_Security_Dlg dlg(estexport::PdfSecurity::From(settings.Sys().Option), prompter, true);
    EXPECT_EQ(dialogs::findControl<QLineEdit>(&dlg, 1029)->text(), "keep-open");
    EXPECT_EQ(dialogs::findControl<QLineEdit>(&dlg, 1029)->echoMode(), QLineEdit::Password);
    const int result = run(dlg, [&] {
        Type(dialogs::findControl<QLineEdit>(&dlg, 1029), "other");
        Click(&dlg, 1026);
        Click(&dlg, 2);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(dlg.done());
    EXPECT_EQ(settings.Sys().Option.PDFOpenPassword, "keep-open");
    EXPECT_EQ(settings.Sys().Option.PDFSecurityPassword, "keep-change");
    EXPECT_EQ(settings.Sys().Option.PDFSecurityFlag, estexport::kAllowPrint);
    // Saving once more after Cancel would carry a leaked edit into the profile, where the
    // unprotected values are compared.
    settings.SaveSystemSettings(profile);
    EXPECT_EQ(secrets.unprotect(stored("PDFOpenPassword")), "keep-open");
    EXPECT_EQ(secrets.unprotect(stored("PDFSecurityPassword")), "keep-change");
}

TEST_F(SecurityDialogsTest, PasswordsAreCheckedBeforeTheyAreTaken)
{
    CPDF_Security_Dlg dlg(estexport::PdfSecurity{}, prompter, false);
    dlg.show();
    QLineEdit* open = dialogs::findControl<QLineEdit>(&dlg, 1029);
    QLineEdit* change = dialogs::findControl<QLineEdit>(&dlg, 1430);

    // The check for equal passwords comes before the one for a missing password, so two empty
    // fields get the "must differ" message.
    Click(&dlg, 1); // both empty: equal
    EXPECT_EQ(prompter.last(), "[ファイルを開くためのパスワード]と[セキュリティ設定変更用パスワード]は\n"
                               "異なる必要があります。別のパスワードを入力してください。");
    // A change password without an open password is refused, while the end of this test shows that
    // the reverse is accepted.
    Type(change, "only-change");
    Click(&dlg, 1);
    EXPECT_EQ(prompter.last(), "パスワードが入力されていません");
    EXPECT_EQ(prompter.shown().back().caption, "パスワードチェック");

    // A different letter case is a different password; the re-typing dialog stays until it matches.
    Type(change, "");
    Type(open, "Secret");
    WhenModal<CPDF_Pass_Chk_Dlg>([&](CPDF_Pass_Chk_Dlg* check) {
        EXPECT_EQ(check->windowTitle(), "ファイルを開くためのパスワードの確認");
        Type(dialogs::findControl<QLineEdit>(check, 1029), "secret");
        Click(check, 1);
        EXPECT_EQ(prompter.last(), "パスワードが一致しません。\nパスワードを確認してやり直してください。");
        EXPECT_EQ(prompter.shown().back().caption, "パスワードが違います");
        EXPECT_TRUE(check->isVisible());
        Click(check, 2); // cancel: the security dialog stays
    });
    Click(&dlg, 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.done());

    // An open password alone needs one re-typing.
    retype("Secret");
    // One handler is registered for this click, so a second re-typing dialog would find nobody to
    // answer it.
    Click(&dlg, 1);
    EXPECT_TRUE(dlg.done());
    EXPECT_EQ(dlg.security().openPassword, "Secret");
    EXPECT_EQ(dlg.security().securityPassword, "");
    EXPECT_EQ(dlg.security().permissions, 0);
}

TEST_F(SecurityDialogsTest, PasswordFieldsTakePrintableAsciiOnly)
{
    CPDF_Security_Dlg dlg(estexport::PdfSecurity{}, prompter, false);
    dlg.show();
    QLineEdit* open = dialogs::findControl<QLineEdit>(&dlg, 1029);
    // The full-width character is dropped from the middle and the rest is kept, so the input is
    // filtered, not rejected whole.
    Type(open, QString::fromUtf8("aあB1"));
    EXPECT_EQ(open->text(), "aB1") << "what every PDF viewer can take as a password";
    EXPECT_EQ(open->maxLength(), 32);
}

} // namespace
