// CPDF_Pass_Chk_Dlg: the password typed again.
#include "export/PDF_Pass_Chk_Dlg.h"

#include "framework/core/Prompter.h"
#include "widgets/DialogControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace estexport {

// Has the user type a PDF password a second time and accepts the dialog only when it equals the
// expected one. MakePdfPasswordField sets the input rules of a password field, and the dialog's
// own field uses it. The mode changes only the wording; the comparison in onOK is the same for
// both passwords.
void MakePdfPasswordField(QLineEdit* field)
{
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(32);
    // Only printable ASCII is taken, so each character is one byte and the 32 characters above are
    // also at most 32 bytes.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), field));
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                               Qt::ImhLatinOnly);
    // Keeps input methods away from the field, so no text is composed in it.
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
}

// The expected password has to obey the field's own rules: one longer than 32 characters or with
// other than printable ASCII could not be typed here, and the dialog could only be cancelled.
CPDF_Pass_Chk_Dlg::CPDF_Pass_Chk_Dlg(std::string expected, Mode mode, framework::Prompter& prompter,
                                     bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_expected(std::move(expected)), m_mode(mode), m_prompter(prompter),
      m_showToolTips(showToolTips)
{
    m_label = new QLabel(this);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_password = new QLineEdit(this);
    MakePdfPasswordField(m_password);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_ok->setDefault(true);
    dialogs::setControlId(m_label, 1031);
    dialogs::setControlId(m_note, 1032);
    dialogs::setControlId(m_password, 1029);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* buttons = dialogs::buttonRow({m_ok, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addWidget(m_label);
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });

    if (m_mode == OpenPassword) {
        setWindowTitle(QStringLiteral("ファイルを開くためのパスワードの確認"));
        m_label->setText(QStringLiteral("ファイルを開くためのパスワード"));
        m_note->setText(QStringLiteral("ここで保存するPDFファイルを開くためのパスワードの確認です。\n"
                                       "このパスワードはPDFファイルを開くときに必要になる為、"
                                       "忘れないようにしてください。"));
    } else {
        setWindowTitle(QStringLiteral("セキュリティ設定変更用パスワードの確認"));
        m_label->setText(QStringLiteral("セキュリティ設定変更用パスワード"));
        m_note->setText(
            QStringLiteral("ここで保存するPDFファイルのセキュリティ設定の為のパスワードの確認です。\n"
                           "このパスワードはPDFファイルのセキュリティを変更する時に必要になる為、"
                           "忘れないようにしてください。\n\n"
                           "※[ファイルを開くためのパスワード]が設定されている時でも"
                           "このパスワードで開くことができます。"));
    }
    m_label->setBuddy(m_password);
}

bool CPDF_Pass_Chk_Dlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    // The entry starts empty, so the user really has to type the password again.
    m_password->clear();
    dialogs::setToolTips(
        m_showToolTips,
        {{this, "セキュリティ設定のパスワードの確認を行います"},
         {m_password, m_mode == OpenPassword ? "[ファイルを開くためのパスワード]を入力してください"
                                             : "[セキュリティ設定変更用パスワード]を入力してください"},
         {m_ok, "確認して終了します"},
         {m_cancel, "キャンセルして終了します。"}});
    m_password->setFocus();
    return true;
}

void CPDF_Pass_Chk_Dlg::onOK()
{
    // The comparison is exact, including case and spaces. An empty entry matches only an empty
    // expected password.
    if (m_password->text().toStdString() != m_expected) {
        m_prompter.MessageBox("パスワードが一致しません。\nパスワードを確認してやり直してください。",
                              "パスワードが違います", framework::MB_OK | framework::MB_ICONERROR);
        // After a mismatch the dialog stays open with an empty field. The number of tries is not
        // limited; the user leaves by a match or by cancel, so an accepted dialog means that the
        // passwords agreed.
        m_password->clear();
        m_password->setFocus();
        return;
    }
    accept();
}

} // namespace estexport
