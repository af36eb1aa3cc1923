// CPDF_Pass_Chk_Dlg: the password typed once more before it is used (dialog 399), for the open
// password (mode 0) or the change password (mode 1).
#pragma once

#include "widgets/DialogX.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace framework {
class Prompter;
}

namespace estexport {

class CPDF_Pass_Chk_Dlg : public CDialogX
{
public:
    enum { IDD = 399 };
    enum Mode { OpenPassword = 0, ChangePassword = 1 };

    CPDF_Pass_Chk_Dlg(std::string expected, Mode mode, framework::Prompter& prompter, bool showToolTips,
                      QWidget* parent = nullptr);

    bool OnInitDialog() override;

private:
    void onOK();

    std::string m_expected;
    Mode m_mode;
    framework::Prompter& m_prompter;
    bool m_showToolTips;
    QLabel* m_label;
    QLabel* m_note;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// The PDF password field of both security dialogs: masked, printable ASCII only (what every PDF viewer
// accepts as a password), at most 32 characters (the part of a password PDF encryption uses), letter
// case kept, no input method.
void MakePdfPasswordField(QLineEdit* field);

} // namespace estexport
