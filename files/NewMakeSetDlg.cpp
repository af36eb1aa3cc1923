// The standard source setting.
#include "files/NewMakeSetDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Offers two exclusive radio buttons and reports which one is checked; it stores nothing itself.
// The caller runs the dialog, and after Accepted asks registerChoice() whether to register or to
// clear. Tips are attached only when showToolTips is set.
CNewMakeSetDlg::CNewMakeSetDlg(bool showToolTips, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("新規作成元ﾃﾞｰﾀ選択標準設定"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(230, 255, 255));
    setPalette(p);
    m_register = new QRadioButton(QString::fromUtf8("現在の設定を標準として登録"), this);
    m_clear = new QRadioButton(QString::fromUtf8("現在の標準設定を解除"), this);
    m_register->setProperty("controlId", IDC_REGISTER);
    m_clear->setProperty("controlId", IDC_CLEAR);
    // Radio buttons with the same parent exclude each other, so checking this one at the start
    // means one of the two is always chosen and OK needs no check of its own.
    m_register->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // button() returns null for a standard button the box was not built with; Ok and Cancel are
    // both requested above, so the results are used directly here and for the tips.
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_register);
    layout->addWidget(m_clear);
    layout->addWidget(buttons);
    if (showToolTips) {
        setToolTip(
            QString::fromUtf8("現在の[新規作成元ﾃﾞｰﾀの選択]の設定を標準の設定として保存又は解除します。\n"
                              "※登録後は新規作成時に現在の設定が自動的に表示されます"));
        m_register->setToolTip(QString::fromUtf8(
            "現在の設定を標準として登録します\n以後の新規作成時には現在の設定が表示されます"));
        m_clear->setToolTip(QString::fromUtf8("現在の設定を解除します"));
        buttons->button(QDialogButtonBox::Ok)
            ->setToolTip(QString::fromUtf8("選択されている設定で終了します"));
        buttons->button(QDialogButtonBox::Cancel)
            ->setToolTip(QString::fromUtf8("キャンセルして終了します。"));
    }
}

// Reads the button's live state, so it must be called while the dialog object still exists. Cancel
// does not reset it; the answer counts only after Accepted.
bool CNewMakeSetDlg::registerChoice() const
{
    return m_register->isChecked();
}
