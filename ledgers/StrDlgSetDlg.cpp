/*
 * Lets the user choose between copying and inserting on a double-click. The constructor selects a
 * button from the value handed over, accept() reads the buttons back, and the caller fetches the
 * result with radioIndex(); nothing is saved here.
 */
#include "ledgers/StrDlgSetDlg.h"

#include "ledgers/LedgerOptionControls.h"
#include "widgets/DialogControls.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ledgers {

// Any value but 1 counts as 0, so 2 or -1 selects copying.
CStrDlgSetDlg::CStrDlgSetDlg(int radioIndex, bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_radioIndex(radioIndex == 1 ? 1 : 0)
{
    setWindowTitle(QStringLiteral("文字列台帳設定"));
    auto* layout = new QVBoxLayout(this);
    const DoubleClickChoice choice =
        AddDoubleClickChoice(*this, *layout, m_radioIndex == 1, IDC_COPY, IDC_INSERT);
    m_copyButton = choice.copy;
    m_insertButton = choice.insert;
    const auto [ok, cancel] = AddOkCancel(*this, *layout);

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
    // Taken before the base class ends the dialog, so that radioIndex() is already up to date by
    // then.
    m_radioIndex = m_insertButton->isChecked() ? 1 : 0;
    CDialogX::accept();
}

} // namespace ledgers
