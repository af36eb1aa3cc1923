// Setting, changing and deleting the start-up password.
#include "widgets/RepassWordDlg.h"

#include "widgets/DialogControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Builds the dialog's controls in code, checks the two typed entries and passes the result to the
// StartupPassword it was given. OnOK goes through its checks in order, and each failure returns
// with the dialog still open; accept() is reached only after Set() has succeeded. Deleting does
// not look at the fields. Every message goes through the Prompter.
constexpr const char* kCaption = "パスワードの変更";
}

CRepassWordDlg::CRepassWordDlg(settings::StartupPassword& password, framework::Prompter& prompter,
                               bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_password(password), m_prompter(prompter), m_showToolTips(showToolTips)
{
    setWindowTitle(QStringLiteral("パスワードの設定"));
    m_new = new QLineEdit(this);
    m_confirm = new QLineEdit(this);
    dialogs::makePasswordField(m_new);
    dialogs::makePasswordField(m_confirm);
    m_delete = new QPushButton(QStringLiteral("パスワードを削除"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    m_ok->setDefault(true);
    dialogs::setControlId(m_new, 1002);
    dialogs::setControlId(m_confirm, 1312);
    dialogs::setControlId(m_delete, 1196);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("新しいパスワード"), m_new);
    form->addRow(QStringLiteral("確認入力"), m_confirm);
    auto* buttons = dialogs::buttonRow({m_ok, m_cancel}, {m_delete});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Cancel goes straight to reject() and never touches m_password; the other two buttons run
    // their handlers, which decide when the dialog closes.
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDeletePassword(); });
}

bool CRepassWordDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    dialogs::setToolTips(
        m_showToolTips,
        {{this, "起動時に入力するパスワードを設定します。"},
         {m_new, "新しく設定するパスワードを入力します。"},
         {m_confirm, "新しいパスワードと同じパスワードを入力します。\n(タイプミス等の防止のため)"},
         {m_delete, "現在設定されているパスワードを削除します。"},
         {m_ok, "新しいパスワードを保存後、パスワードの設定を終了します。"},
         {m_cancel, "キャンセルして終了します。"}});
    m_new->setFocus();
    return true;
}

void CRepassWordDlg::OnOK()
{
    const QString password = m_new->text();
    const QString confirmation = m_confirm->text();
    // This test comes before the length test, so two empty fields are reported as a mismatch, not
    // as too short.
    if (confirmation.isEmpty() || confirmation != password) {
        m_new->clear();
        m_confirm->clear();
        m_prompter.MessageBox("新しいパスワードと確認用パスワードが一致していません。"
                              "もう一度パスワードの入力を行って下さい。",
                              kCaption, framework::MB_OK | framework::MB_ICONWARNING);
        m_new->setFocus();
        return;
    }
    // Counts code points, not UTF-16 units: one character outside the basic plane, such as 𠮷, has
    // a QString size of 2 but counts as 1 here and is refused. Unlike after a mismatch, both
    // fields keep their text.
    if (password.toUcs4().size() < 2) {
        m_prompter.MessageBox(
            "２文字以上のパスワードを設定してください。もう一度パスワードの入力を行って下さい。", kCaption,
            framework::MB_OK | framework::MB_ICONWARNING);
        m_new->setFocus();
        return;
    }
    if (!m_password.Set(password.toStdString())) {
        // Never close as if the password had been set.
        m_prompter.MessageBox("パスワードを保存できませんでした。", kCaption,
                              framework::MB_OK | framework::MB_ICONERROR);
        return;
    }
    QDialog::accept();
}

void CRepassWordDlg::OnDeletePassword()
{
    // Any answer but OK skips Clear() and still falls through to accept(), so the caller cannot
    // tell from the dialog's result whether the password was deleted.
    if (m_prompter.MessageBox("現在設定されているパスワードを削除します。\nよろしいですか？",
                              "パスワード変更",
                              framework::MB_OKCANCEL | framework::MB_ICONWARNING) == framework::IDOK)
        m_password.Clear();
    QDialog::accept();
}
