// CKounokuSaveDlg: the name a caption set is saved under (dialog 600 "明細項目名設定保存"): refuses an
// empty name and the standard set's name, asks before overwriting a set of that name, and writes the
// eight captions of the editor under the name.
#pragma once

#include "widgets/DialogX.h"

#include <array>
#include <string>

class CFormKoumoku;
class QLineEdit;

namespace framework {
class Prompter;
}

namespace print {

class CKounokuSaveDlg : public CDialogX
{
public:
    enum { IDD = 600 };
    static constexpr int IDC_NAME = 1882;

    // set: the open caption sets; captions: the editor's eight fields; proposed: the current name
    // (not offered when it is empty or the standard set's name).
    CKounokuSaveDlg(CFormKoumoku& set, std::array<std::string, 8> captions, const std::string& proposed,
                    framework::Prompter& prompter, bool showToolTips, QWidget* parent = nullptr);

    // The name saved under (after OK), and whether a new set was added.
    const std::string& savedName() const { return m_saved; }
    bool added() const { return m_added; }
    QLineEdit* nameField() const { return m_name; }
    // OK: checks the name and saves; false (the dialog stays) after a refusal or a No.
    bool Save();

private:
    CFormKoumoku& m_set;
    std::array<std::string, 8> m_captions;
    framework::Prompter& m_prompter;
    std::string m_saved;
    bool m_added = false;
    QLineEdit* m_name;
};

} // namespace print
