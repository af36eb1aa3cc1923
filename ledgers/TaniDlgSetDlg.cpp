/*
 * Puts the two unit-ledger options handed in by value into controls and takes them back only in
 * accept(), so a cancelled dialog still reports the values it was given.
 */
#include "ledgers/TaniDlgSetDlg.h"

#include "ledgers/LedgerOptionControls.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ledgers {

CTaniDlgSetDlg::CTaniDlgSetDlg(bool insertOnDoubleClick, bool autoShow, bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_insert(insertOnDoubleClick), m_autoShow(autoShow)
{
    setWindowTitle(QStringLiteral("単位台帳設定"));
    auto* layout = new QVBoxLayout(this);
    const DoubleClickChoice choice = AddDoubleClickChoice(*this, *layout, m_insert, IDC_COPY, IDC_INSERT);
    m_copyButton = choice.copy;
    m_insertButton = choice.insert;
    m_autoShowCheck = new QCheckBox(QStringLiteral("単位入力欄で自動表示する"), this);
    layout->addWidget(m_autoShowCheck);
    dialogs::setControlId(m_autoShowCheck, IDC_AUTO_SHOW);
    m_autoShowCheck->setChecked(m_autoShow);
    const auto [ok, cancel] = AddOkCancel(*this, *layout);

    // The flag is looked at once, during construction, so changing the setting later does not
    // affect a dialog already open.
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
    // Both choices are taken before the base accept() runs, so code reacting to the acceptance
    // reads the new values. Only the insert button is asked: unchecked means copy.
    m_insert = m_insertButton->isChecked();
    m_autoShow = m_autoShowCheck->isChecked();
    CDialogX::accept();
}

} // namespace ledgers
