// The start-up password entry.
#include "app/dialogs/PasswordDlg.h"

#include "widgets/DialogControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Asks for the start-up password, or has the user create one when none is set. OnOK drives it:
// with a password set it verifies the entry; otherwise the first entry is held in m_firstEntry,
// m_confirmationMode is switched on, and a second, equal entry is stored. ShowPrompt has to follow
// each change of that mode, because the prompt text depends on it. AskStartupPassword wraps the
// whole exchange in one modal call.
constexpr const char* kPromptNormal =
    "Quovexはﾊﾟｽﾜｰﾄﾞによって保護されています。起動するためにはﾊﾟｽﾜｰﾄﾞを入力してください。";
constexpr const char* kPromptConfirm = "確認のためﾊﾟｽﾜｰﾄﾞを再入力してください。";
constexpr const char* kWrongPassword = "ﾊﾟｽﾜｰﾄﾞが正しくありません。";

// Counts Unicode code points rather than QString's UTF-16 units, so a character stored as a
// surrogate pair counts as one, not two.
int characterCount(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

} // namespace

CPasswordDlg::CPasswordDlg(settings::StartupPassword& password, framework::Prompter& prompter,
                           bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_password(password), m_prompter(prompter), m_showToolTips(showToolTips)
{
    setWindowTitle(QStringLiteral("Quovex 起動"));
    m_prompt = new QLabel(this);
    m_prompt->setWordWrap(true);
    m_prompt->setMinimumWidth(320);
    m_entry = new QLineEdit(this);
    dialogs::makePasswordField(m_entry);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_ok->setDefault(true);
    dialogs::setControlId(m_prompt, 1347);
    dialogs::setControlId(m_entry, 1303);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* buttons = dialogs::buttonRow({m_ok, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_entry);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Fills the label already here, so promptText() is valid before OnInitDialog has run.
    ShowPrompt();
}

bool CPasswordDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    m_confirmationMode = false;
    ShowPrompt();
    setWindowIcon(QApplication::windowIcon());
    dialogs::setToolTips(m_showToolTips, {{m_entry, "起動用のパスワードを入力してください"},
                                          {m_ok, "起動します"},
                                          {m_cancel, "キャンセルして終了します。"}});
    m_entry->setFocus();
    return true;
}

QString CPasswordDlg::promptText() const
{
    return m_prompt->text();
}

void CPasswordDlg::ShowPrompt()
{
    m_prompt->setText(QString::fromUtf8(m_confirmationMode ? kPromptConfirm : kPromptNormal));
}

void CPasswordDlg::OnOK()
{
    const QString entry = m_entry->text();
    // An empty entry is ignored without a message and the dialog stays open.
    if (entry.isEmpty())
        return;
    const std::string utf8 = entry.toStdString();

    // With a password set, the creation steps below are never reached. A wrong entry brings a
    // message and leaves the dialog open.
    if (m_password.IsSet()) {
        if (m_password.Verify(utf8))
            QDialog::accept();
        else
            m_prompter.MessageBox(kWrongPassword, {}, framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return;
    }

    // This applies to the confirming entry as well: "a" is refused in either step, and the current
    // mode is kept.
    if (characterCount(entry) < 2) {
        m_prompter.MessageBox("新規のパスワード設定です。\n2文字以上のパスワードを設定してください。"
                              "もう一度ﾊﾟｽﾜｰﾄﾞの入力を行って下さい。",
                              "新規パスワードの設定", framework::MB_OK | framework::MB_ICONWARNING);
        return;
    }
    if (m_confirmationMode) {
        // On a mismatch the user is taken back to the first step. After "ab12" and then "ab13",
        // the field shows "ab12" again, and the next OK repeats the question about creating a
        // password. The field must be filled before m_firstEntry is cleared.
        if (entry != m_firstEntry) {
            m_confirmationMode = false;
            m_entry->setText(m_firstEntry);
            m_firstEntry.clear();
            ShowPrompt();
            m_prompter.MessageBox("入力されたﾊﾟｽﾜｰﾄﾞは正しくありません。", {},
                                  framework::MB_OK | framework::MB_ICONEXCLAMATION);
            return;
        }
        // A failed store leaves no password; the next start offers to create one again.
        m_password.Set(utf8);
        QDialog::accept();
        return;
    }
    if (m_prompter.MessageBox("ﾊﾟｽﾜｰﾄﾞ ﾃﾞｰﾀﾍﾞｰｽがありません。 新規にﾊﾟｽﾜｰﾄﾞを作成しますか？", {},
                              framework::MB_YESNO | framework::MB_ICONQUESTION) == framework::IDYES) {
        // Nothing is stored yet; the first entry waits here until the second one matches it.
        m_confirmationMode = true;
        m_firstEntry = entry;
        m_entry->clear();
        ShowPrompt();
        return;
    }
    // No: there is nothing to compare with.
    m_prompter.MessageBox(kWrongPassword, {}, framework::MB_OK | framework::MB_ICONEXCLAMATION);
}

// Escape and closing the window arrive here too, because reject() is overridden to call this
// method. In confirmation mode they therefore only go back one step.
void CPasswordDlg::OnCancel()
{
    if (m_confirmationMode) {
        m_confirmationMode = false;
        m_firstEntry.clear();
        ShowPrompt();
        return;
    }
    // The call must name the base class: a plain reject() would come back to OnCancel and recurse
    // without end.
    QDialog::reject();
}

bool AskStartupPassword(platform::Profile& profile, framework::Prompter& prompter, bool showToolTips)
{
    // Declared before the dialog, which holds a reference to it and so has to be destroyed first.
    settings::StartupPassword password(profile);
    CPasswordDlg dlg(password, prompter, showToolTips);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace app
