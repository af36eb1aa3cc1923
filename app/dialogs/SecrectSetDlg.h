// CSecrectSetDlg ("ｼｽﾃﾑ設定(Lumo用)"): the hidden option dialog behind the About box; edits the
// program-wide tree-combo mode (SYSTEMDATA "TreeComboMode").
#pragma once

#include <QDialog>

class QCheckBox;

namespace app {

class CSecrectSetDlg : public QDialog
{
public:
    static constexpr int IDD = 494;
    static constexpr int IDC_TREECOMBO = 1850;

    // treeComboMode: the current mode; the dialog edits a copy.
    explicit CSecrectSetDlg(int treeComboMode, QWidget* parent = nullptr);

    // The mode after OK (1 checked, 0 not); the mode given while the dialog was not confirmed.
    int treeComboMode() const { return m_treeComboMode; }
    QCheckBox* checkBox() const { return m_check; }

    void accept() override;

private:
    int m_treeComboMode;
    QCheckBox* m_check = nullptr;
};

} // namespace app
