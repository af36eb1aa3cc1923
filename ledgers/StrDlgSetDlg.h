// "文字列台帳設定": the word-ledger option kept in bit 1 of "StrDlgSet": whether a double-click on a
// word inserts it into the insertion target (else it is copied to the clipboard).
#pragma once

#include "widgets/DialogX.h"

class QRadioButton;

namespace ledgers {

class CStrDlgSetDlg : public CDialogX
{
public:
    enum { IDD = 367 };
    static constexpr int IDC_COPY = 1867;
    static constexpr int IDC_INSERT = 1868;

    // radioIndex: 0 copy, 1 insert.
    CStrDlgSetDlg(int radioIndex, bool showToolTips, QWidget* parent = nullptr);

    // The choice: as handed over until OK takes it from the buttons.
    int radioIndex() const { return m_radioIndex; }

    QRadioButton* copyButton() const { return m_copyButton; }
    QRadioButton* insertButton() const { return m_insertButton; }

    void accept() override;

private:
    int m_radioIndex;
    QRadioButton* m_copyButton;
    QRadioButton* m_insertButton;
};

} // namespace ledgers
