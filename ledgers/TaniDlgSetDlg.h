// "単位台帳設定": the two unit-ledger options kept in bits 0 and 1 of "TaniDlgSet": whether a
// double-click on a unit inserts it into the input field (else it is copied to the clipboard), and
// whether the ledger shows by itself when the input cursor enters the unit column.
#pragma once

#include "widgets/DialogX.h"

class QCheckBox;
class QRadioButton;

namespace ledgers {

class CTaniDlgSetDlg : public CDialogX
{
public:
    enum { IDD = 363 };
    static constexpr int IDC_COPY = 1857;
    static constexpr int IDC_INSERT = 1858;
    static constexpr int IDC_AUTO_SHOW = 1859;

    CTaniDlgSetDlg(bool insertOnDoubleClick, bool autoShow, bool showToolTips, QWidget* parent = nullptr);

    // The choices: as handed over until OK takes them from the controls.
    bool insertOnDoubleClick() const { return m_insert; }
    bool autoShow() const { return m_autoShow; }

    QRadioButton* copyButton() const { return m_copyButton; }
    QRadioButton* insertButton() const { return m_insertButton; }
    QCheckBox* autoShowCheck() const { return m_autoShowCheck; }

    void accept() override;

private:
    bool m_insert;
    bool m_autoShow;
    QRadioButton* m_copyButton;
    QRadioButton* m_insertButton;
    QCheckBox* m_autoShowCheck;
};

} // namespace ledgers
