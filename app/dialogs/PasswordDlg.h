// CPasswordDlg: the start-up password entry ("Quovex 起動"); also creates the first password, with
// a confirmation, when none is set. AskStartupPassword shows it before the program starts.
#pragma once

#include "framework/core/Prompter.h"
#include "settings/StartupPassword.h"
#include "widgets/DialogX.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

class CPasswordDlg : public CDialogX
{
public:
    static constexpr int IDD = 369;

    CPasswordDlg(settings::StartupPassword& password, framework::Prompter& prompter, bool showToolTips,
                 QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // OK: checks the entry (or takes the new password through its confirmation). There is no way
    // past the check without the password.
    void OnOK();
    // Cancel: leaves confirmation mode (the dialog stays), otherwise ends the dialog.
    void OnCancel();

    bool confirmationMode() const { return m_confirmationMode; }
    QLineEdit* entryField() const { return m_entry; }
    QString promptText() const;

    void reject() override { OnCancel(); }

private:
    void ShowPrompt();

    settings::StartupPassword& m_password;
    framework::Prompter& m_prompter;
    bool m_showToolTips;
    QString m_firstEntry;
    bool m_confirmationMode = false;
    QLabel* m_prompt = nullptr;
    QLineEdit* m_entry = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Shows the password entry modally without a parent; true when it ended with OK.
bool AskStartupPassword(platform::Profile& profile, framework::Prompter& prompter, bool showToolTips);

} // namespace app
