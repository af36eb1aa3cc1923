// CPDF_Security_Dlg: the PDF passwords and permissions.
#include "export/PDF_Security_Dlg.h"

#include "framework/core/Prompter.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace estexport {

// Builds the dialog around its own copy of the settings, m_security, and shows that copy in the
// two password fields and four check boxes. Edits stay in the widgets until onOK() has compared
// the passwords and had each non-empty one retyped through confirm(). Only then are passwords and
// permissions written back together and the dialog accepted. Cancel, a failed check or a declined
// confirmation leaves m_security as it was given, so security() can be read after any outcome and
// done() tells whether OK went through.
CPDF_Security_Dlg::CPDF_Security_Dlg(PdfSecurity security, framework::Prompter& prompter, bool showToolTips,
                                     Confirm confirm, QWidget* parent)
    : CDialogX(IDD, parent), m_security(std::move(security)), m_prompter(prompter),
      m_showToolTips(showToolTips), m_confirm(std::move(confirm))
{
    setWindowTitle(QStringLiteral("PDFファイル セキュリティ設定"));
    m_open = new QLineEdit(this);
    m_change = new QLineEdit(this);
    MakePdfPasswordField(m_open);
    MakePdfPasswordField(m_change);
    // The check boxes are children of the group rather than of the dialog, because the layout that
    // arranges them is installed on the group. Qt's parent ownership deletes all these widgets
    // with the dialog.
    auto* group = new QGroupBox(QStringLiteral("セキュリティ設定"), this);
    m_print = new QCheckBox(QStringLiteral("印刷を許可"), group);
    m_modify = new QCheckBox(QStringLiteral("文書の変更を許可"), group);
    m_select = new QCheckBox(QStringLiteral("テキストとグラフィックの選択を許可"), group);
    m_annotate = new QCheckBox(QStringLiteral("注釈やフォームフィールドの変更を許可"), group);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_ok->setDefault(true);
    dialogs::setControlId(m_open, 1029);
    dialogs::setControlId(m_change, 1430);
    dialogs::setControlId(m_print, 1026);
    dialogs::setControlId(m_modify, 1030);
    dialogs::setControlId(m_select, 1416);
    dialogs::setControlId(m_annotate, 1417);
    dialogs::setControlId(m_ok, 1);
    dialogs::setControlId(m_cancel, 2);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ファイルを開くためのパスワード"), m_open);
    form->addRow(QStringLiteral("セキュリティ設定変更用パスワード"), m_change);
    auto* checks = new QVBoxLayout(group);
    for (QCheckBox* box : {m_print, m_modify, m_select, m_annotate})
        checks->addWidget(box);
    auto* buttons = dialogs::buttonRow({m_ok, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });

    m_open->setText(QString::fromStdString(m_security.openPassword));
    m_change->setText(QString::fromStdString(m_security.securityPassword));
    // Each box tests its own bit; any non-zero result of the mask counts as checked.
    m_print->setChecked(m_security.permissions & kAllowPrint);
    m_modify->setChecked(m_security.permissions & kAllowChange);
    m_select->setChecked(m_security.permissions & kAllowSelect);
    m_annotate->setChecked(m_security.permissions & kAllowAnnotations);
}

bool CPDF_Security_Dlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    dialogs::setToolTips(
        m_showToolTips,
        {{this, "PDFファイルのセキュリティ設定をします\nファイルを開くときのパスワードや印刷の可否等の設定が"
                "できます。"},
         {m_open, "ファイルを開くためのパスワードを設定します\n"
                  "設定するとここで保存したPDFファイルを開くときには、このパスワードを入力しないと開けなくな"
                  "ります。"},
         {m_change,
          "セキュリティ設定が有効になります\n"
          "設定するとここで保存したPDFファイルにはセキュリティの各種設定が有効になります、開くときには、"
          "セキュリティ設定を変更する時には、このパスワードを入力しないと変更できません"},
         {m_print,
          "PDFの印刷を許可するか、しないかを設定します\nチェックすることで印刷ができるPDFファイルになります"},
         {m_modify, "PDFファイルの文字列の変更を許可するか、しないかをせっていします\n"
                    "チェックすることでPDFファイルの編集ソフトで内容の文字列を編集できるようになります"},
         {m_select,
          "PDFファイルの文字・画像を選択してコピーを許可するか、しないかを設定します\n"
          "チェックすることでPDFファイルの文字・画像を選択してコピーすることができるようになります、"
          "コピー後に別のソフトに貼り付けできます"},
         {m_annotate, "PDFファイルの注釈等の編集を許可するか、しないかを設定します\n"
                      "チェックすることでPDFファイルの注釈等の編集ができるようになります"},
         {m_ok, "設定を保存して終了します"},
         {m_cancel, "キャンセルして終了します。"}});
    m_open->setFocus();
    return true;
}

bool CPDF_Security_Dlg::confirm(const std::string& expected, CPDF_Pass_Chk_Dlg::Mode mode)
{
    // An empty std::function tests false, so a caller that passes no Confirm gets the modal dialog
    // below, while a supplied one replaces it completely and shows no window from here.
    if (m_confirm)
        return m_confirm(expected, mode);
    CPDF_Pass_Chk_Dlg dlg(expected, mode, m_prompter, m_showToolTips, this);
    return dlg.exec() == QDialog::Accepted;
}

void CPDF_Security_Dlg::onOK()
{
    const std::string open = m_open->text().toStdString();
    const std::string change = m_change->text().toStdString();
    const unsigned flags = framework::MB_OK | framework::MB_ICONQUESTION;
    // Two empty fields are equal too and stop here, so the empty check below is reached only with
    // a change password filled in, such as "" and "abc". Returning without accept() keeps the
    // dialog open with the typed text.
    if (open == change) {
        m_prompter.MessageBox("[ファイルを開くためのパスワード]と[セキュリティ設定変更用パスワード]は\n"
                              "異なる必要があります。別のパスワードを入力してください。",
                              "パスワードチェック", flags);
        return;
    }
    if (open.empty()) {
        m_prompter.MessageBox("パスワードが入力されていません", "パスワードチェック", flags);
        return;
    }
    if (!confirm(open, CPDF_Pass_Chk_Dlg::OpenPassword))
        return;
    // The change password is optional: "abc" with "" asks for one retyping, "abc" with "xyz" for
    // two. Declining the second also drops the first, since nothing has been stored yet.
    if (!change.empty() && !confirm(change, CPDF_Pass_Chk_Dlg::ChangePassword))
        return;
    m_security.openPassword = open;
    m_security.securityPassword = change;
    // The mask is rebuilt from zero, so a bit outside these four does not survive OK. With only
    // print and select checked the result is kAllowPrint | kAllowSelect.
    m_security.permissions =
        (m_print->isChecked() ? kAllowPrint : 0) | (m_modify->isChecked() ? kAllowChange : 0) |
        (m_select->isChecked() ? kAllowSelect : 0) | (m_annotate->isChecked() ? kAllowAnnotations : 0);
    // Set before accept(), which emits the dialog's signals, so a connected handler already sees
    // the finished state.
    m_done = true;
    accept();
}

} // namespace estexport
