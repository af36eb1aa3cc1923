// The tree-combo option dialog.
#include "app/dialogs/SecrectSetDlg.h"

#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

// Edits one on/off option on a copy that changes with OK alone, so the caller reads
// treeComboMode() afterwards and stores it itself.
CSecrectSetDlg::CSecrectSetDlg(int treeComboMode, QWidget* parent)
    : QDialog(parent), m_treeComboMode(treeComboMode)
{
    setWindowTitle(QStringLiteral("ｼｽﾃﾑ設定(Lumo用)"));
    m_check = new QCheckBox(QStringLiteral("ﾂﾘｰｺﾝﾎﾞｺﾝﾄﾛｰﾙを使用"), this);
    m_check->setChecked(treeComboMode != 0);
    dialogs::setControlId(m_check, IDC_TREECOMBO);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_check);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Any nonzero mode is shown as checked but comes back as 1: a given 2 becomes 1 after OK and stays
// 2 after Cancel.
void CSecrectSetDlg::accept()
{
    m_treeComboMode = m_check->isChecked() ? 1 : 0;
    QDialog::accept();
}

} // namespace app
