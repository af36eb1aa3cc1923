// CRepassWordDlg ("パスワードの設定"): sets, changes or deletes the start-up password; opened from
// the system settings sheet. Its effect is the stored password alone.
#pragma once

#include "framework/core/Prompter.h"
#include "settings/StartupPassword.h"
#include "widgets/DialogX.h"

class QLineEdit;
class QPushButton;

class CRepassWordDlg : public CDialogX
{
public:
    static constexpr int IDD = 368;

    CRepassWordDlg(settings::StartupPassword& password, framework::Prompter& prompter, bool showToolTips,
                   QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // OK: stores the new password when both fields agree and it has at least 2 characters.
    void OnOK();
    // "パスワードを削除": asks, stores "no password" on OK; the dialog closes with OK either way.
    void OnDeletePassword();

    QLineEdit* newField() const { return m_new; }
    QLineEdit* confirmField() const { return m_confirm; }

private:
    settings::StartupPassword& m_password;
    framework::Prompter& m_prompter;
    bool m_showToolTips;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
