// "新規作成元ﾃﾞｰﾀ選択標準設定": keep the current source choice as the standard one, or clear it.
#pragma once

#include <QDialog>

class QRadioButton;

class CNewMakeSetDlg : public QDialog
{
public:
    static constexpr int IDC_REGISTER = 1187;
    static constexpr int IDC_CLEAR = 1188;

    CNewMakeSetDlg(bool showToolTips, QWidget* parent = nullptr);

    // After Accepted: true to register the current choice, false to clear the standard one.
    bool registerChoice() const;
    QRadioButton* registerButton() const { return m_register; }
    QRadioButton* clearButton() const { return m_clear; }

private:
    QRadioButton* m_register;
    QRadioButton* m_clear;
};
