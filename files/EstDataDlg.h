// "概要": the header of an estimate or master (code, name, creation date, construction place, outline,
// remarks) with its folder and file name shown. The caller fills the members, runs the dialog and, on
// Accepted, writes them back into the file.
#pragma once

#include "files/model/HeaderDate.h"
#include "framework/core/FileKind.h"

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace framework {
class Prompter;
}

namespace files {
class DateField;
}

class CEstDataDlg : public QDialog
{
public:
    // Control numbers of the fields.
    static constexpr int IDC_CODE = 1007;
    static constexpr int IDC_NAME = 1334;
    static constexpr int IDC_DATE = 1009;
    static constexpr int IDC_FOLDER = 1363;
    static constexpr int IDC_FILENAME = 1360;
    static constexpr int IDC_PLACE = 1279;
    static constexpr int IDC_OUTLINE = 1280;
    static constexpr int IDC_REMARK = 1281;

    // Limits in code page 932 bytes.
    static constexpr int kCodeBytes = 8;
    static constexpr int kNameBytes = 60;
    static constexpr int kPlaceBytes = 50;
    static constexpr int kRemarkBytes = 250;

    CEstDataDlg(framework::Prompter& prompter, bool showToolTips, QWidget* parent = nullptr);

    // Fills the fields from the members (call after setting them, before exec).
    void OnInitDialog();
    // Reads the fields; an invalid date keeps the dialog open with the message of the era mode.
    void accept() override;
    int exec() override;

    std::string m_strName;
    std::string m_strFolder;
    std::string m_strFileName;
    std::string m_strCode;
    std::string m_strNameOriginal;
    files::HeaderDate m_date = files::kNoDate; // Western year; kNoDate for none
    std::string m_strPlace;
    std::string m_strOutline;
    std::string m_strRemark;
    settings::NengoInfo m_era;
    framework::FileKind m_nFileKind = framework::FileKind::Estimate;
    int m_bReadOnly = 0;

    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* placeEdit() const { return m_place; }
    QLineEdit* outlineEdit() const { return m_outline; }
    QPlainTextEdit* remarkEdit() const { return m_remark; }
    files::DateField* dateField() const { return m_dateField; }

private:
    framework::Prompter& m_prompter;
    bool m_showToolTips;
    bool m_initialised = false;
    QLineEdit* m_code;
    QLineEdit* m_name;
    files::DateField* m_dateField = nullptr;
    QLineEdit* m_folder;
    QLineEdit* m_fileName;
    QLineEdit* m_place;
    QLineEdit* m_outline;
    QPlainTextEdit* m_remark;
    QLabel* m_codeLabel;
    QLabel* m_nameLabel;
    QLabel* m_dateLabel;
    QLabel* m_placeLabel;
    QLabel* m_outlineLabel;
    class QGridLayout* m_grid;
};
