// CPrintChkDlg: the last question before printing (dialog 473 "印刷設定確認"): do the printer's paper
// size and orientation match the form? Shown while "Print_Check" (SYSTEMDATA, default 1) is 1.
#pragma once

#include "widgets/DialogX.h"

namespace print {

class CPrintChkDlg : public CDialogX
{
public:
    enum { IDD = 473 };
    static constexpr int IDC_OK = 1831;
    static constexpr int IDC_CANCEL = 1832;

    explicit CPrintChkDlg(bool showToolTips, QWidget* parent = nullptr);
    bool OnInitDialog() override;

private:
    bool m_showToolTips;
};

} // namespace print
