#include "ledgers/TaniDlgSetDlg.h"

#include "app/dialogs/DialogControls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ledgers {

CTaniDlgSetDlg::CTaniDlgSetDlg(bool insertOnDoubleClick, bool autoShow, bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_insert(insertOnDoubleClick), m_autoShow(autoShow)
{
    setWindowTitle(QStringLiteral("単位台帳設定"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("ダブルクリック設定"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_copyButton = new QRadioButton(QStringLiteral("ダブルクリックでコピー"), group);
    m_insertButton = new QRadioButton(QStringLiteral("ダブルクリックで入力"), group);
    groupLayout->addWidget(m_copyButton);
    groupLayout->addWidget(m_insertButton);
    layout->addWidget(group);
    m_autoShowCheck = new QCheckBox(QStringLiteral("単位入力欄で自動表示する"), this);
    layout->addWidget(m_autoShowCheck);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTaniDlgSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTaniDlgSetDlg::reject);
    layout->addWidget(buttons);

    dialogs::setControlId(m_copyButton, IDC_COPY);
    dialogs::setControlId(m_insertButton, IDC_INSERT);
    dialogs::setControlId(m_autoShowCheck, IDC_AUTO_SHOW);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);

    (m_insert ? m_insertButton : m_copyButton)->setChecked(true);
    m_autoShowCheck->setChecked(m_autoShow);

    if (showToolTips) {
        setToolTip(QStringLiteral("単位台帳の設定ができます"));
        dialogs::setToolTips(
            true,
            {{m_copyButton, "単位をダブルクリックした時にコピーを自動的に行います。"},
             {m_insertButton, "単位をダブルクリックした時に単位を自動的に入力します。"},
             {m_autoShowCheck, "チェック時は単位欄に入力カーソルが移動すると単位台帳を自動的に表示します。"},
             {ok, "設定を保存して終了します"},
             {cancel, "キャンセルして終了します。"}});
    }
}

void CTaniDlgSetDlg::accept()
{
    m_insert = m_insertButton->isChecked();
    m_autoShow = m_autoShowCheck->isChecked();
    CDialogX::accept();
}

} // namespace ledgers
