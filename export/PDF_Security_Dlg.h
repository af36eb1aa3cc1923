// CPDF_Security_Dlg: the protection of exported PDFs (dialog 628 "PDFファイル セキュリティ設定"): the open
// password, the change password and four permissions, each password typed once more before it is
// taken. Edits a PdfSecurity; the caller stores the result (ApplyPdfSecurity). Cancel changes nothing.
#pragma once

#include "export/PDF_Pass_Chk_Dlg.h"
#include "export/model/PdfSecurity.h"
#include "widgets/DialogX.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace framework {
class Prompter;
}

namespace estexport {

class CPDF_Security_Dlg : public CDialogX
{
public:
    enum { IDD = 628 };
    // Runs the re-typing of a password; true when it was typed the same. By default CPDF_Pass_Chk_Dlg.
    using Confirm = std::function<bool(const std::string& expected, CPDF_Pass_Chk_Dlg::Mode mode)>;

    CPDF_Security_Dlg(PdfSecurity security, framework::Prompter& prompter, bool showToolTips,
                      Confirm confirm = {}, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The passwords and permission bits as OK took them (only after OK; as given otherwise).
    const PdfSecurity& security() const { return m_security; }
    bool done() const { return m_done; }

private:
    void onOK();
    bool confirm(const std::string& expected, CPDF_Pass_Chk_Dlg::Mode mode);

    PdfSecurity m_security;
    framework::Prompter& m_prompter;
    bool m_showToolTips;
    Confirm m_confirm;
    bool m_done = false;
    QLineEdit* m_open;
    QLineEdit* m_change;
    QCheckBox* m_print;
    QCheckBox* m_modify;
    QCheckBox* m_select;
    QCheckBox* m_annotate;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace estexport
