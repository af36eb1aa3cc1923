#include "ledgers/StrDlgSetDlg.h"

#include "app/dialogs/DialogControls.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ledgers {

CStrDlgSetDlg::CStrDlgSetDlg(int radioIndex, bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_radioIndex(radioIndex == 1 ? 1 : 0)
{
    setWindowTitle(QStringLiteral("文字列台帳設定"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("ダブルクリック設定"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_copyButton = new QRadioButton(QStringLiteral("ダブルクリックでコピー"), group);
    m_insertButton = new QRadioButton(QStringLiteral("ダブルクリックで入力"), group);
    groupLayout->addWidget(m_copyButton);
    groupLayout->addWidget(m_insertButton);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CStrDlgSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CStrDlgSetDlg::reject);
    layout->addWidget(buttons);

    dialogs::setControlId(m_copyButton, IDC_COPY);
    dialogs::setControlId(m_insertButton, IDC_INSERT);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);

    (m_radioIndex == 1 ? m_insertButton : m_copyButton)->setChecked(true);

    if (showToolTips) {
        setToolTip(QStringLiteral("単語台帳の設定をします"));
        dialogs::setToolTips(
            true, {{m_copyButton, "単語文字をダブルクリックした時にコピーを自動的に行います。"},
                   {m_insertButton, "単語文字をダブルクリックした時に入力先へ自動的に入力します。"},
                   {ok, "設定を保存して終了します"},
                   {cancel, "キャンセルして終了します。"}});
    }
}

void CStrDlgSetDlg::accept()
{
    m_radioIndex = m_insertButton->isChecked() ? 1 : 0;
    CDialogX::accept();
}

} // namespace ledgers
