// CEstCsvDlg: the settings of a CSV or PDF export (template 418 "ＣＳＶ形式で保存", 30728
// "ＰＤＦ形式で保存"): the same print parameters as the print dialog where they apply, the work-type
// selection, the character substitution (CSV), the PDF security, and at OK the file to write.
#pragma once

#include "export/model/TaniList.h"
#include "print/PrtParamDialog.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QCheckBox;
class QPushButton;

namespace print {

class CEstCsvDlg : public PrtParamDialog
{
public:
    enum { IDD_CSV = 418, IDD_PDF = 30728 };
    enum class Kind { Csv, Pdf };
    static constexpr int IDC_OK = 1960;
    static constexpr int IDC_CANCEL = 1961;
    static constexpr int IDC_SUBSTITUTE = 1972;
    static constexpr int IDC_SUBSTITUTION_SETUP = 1971;
    static constexpr int IDC_ITEM_GROUPS = 1963;
    static constexpr int IDC_SECURITY_COMBO = 1027;
    static constexpr int IDC_SECURITY_SETUP = 1028;

    // The save dialog: title, proposed path (folder and name) and extension ("csv"/"pdf"); the chosen
    // path, or nothing when cancelled. By default a file dialog that asks before overwriting.
    using SaveAsker = std::function<std::optional<std::filesystem::path>(
        const std::string& title, const std::filesystem::path& proposed, const std::string& extension)>;
    // Re-typing a stored PDF password (CPDF_Pass_Chk_Dlg by default): true when typed the same.
    using PasswordCheck = std::function<bool(const std::string& expected, int mode)>;

    struct Options
    {
        int origin = 0;
        long kosyuId = 0;
        bool developerMode = false; // "-EDIT": the item-group button shows
        SaveAsker askPath;
        PasswordCheck checkPassword;
    };

    CEstCsvDlg(EstimateWindow& window, Kind kind, Options options, QWidget* parent = nullptr);
    ~CEstCsvDlg() override;

    bool OnInitDialog() override;
    bool GetParams(settings::PrtParamData& params) override;
    void SetParams(const settings::PrtParamData& params);
    bool UpdateTotals();
    bool CheckPasswords();

    // After OK: the file to write and the substitution list to apply (selection(): what the export
    // walks).
    const std::filesystem::path& outputPath() const { return m_outputPath; }
    const estexport::TaniList& substitutions() const { return m_substitutions; }
    Kind kind() const { return m_kind; }

private:
    void build();
    void onOK();
    void onSubstitutionSetup();
    void onItemGroups();
    void onSecuritySetup();
    std::optional<std::filesystem::path>
    askPath(const std::string& title, const std::filesystem::path& proposed, const std::string& extension);
    void createTooltips();

    Kind m_kind;
    Options m_options;
    bool m_securityConfirmed = false;
    std::filesystem::path m_outputPath;
    estexport::TaniList m_substitutions;
    QCheckBox* m_substitute = nullptr;
    QPushButton* m_substitutionSetup = nullptr;
    QPushButton* m_itemGroups = nullptr;
    QComboBox* m_security = nullptr;
    QPushButton* m_securitySetup = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace print
