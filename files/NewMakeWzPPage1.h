// Page 1 of the new-file wizard "新規作成データ": code, name and creation date of the new file.
#pragma once

#include <QWizardPage>

class CNewMakeWz;
class QLabel;
class QLineEdit;

namespace files {
class DateField;
}

class CNewMakeWzPPage1 : public QWizardPage
{
public:
    static constexpr int IDC_CODE = 1007;
    static constexpr int IDC_NAME = 1334;
    static constexpr int IDC_DATE = 1009;

    explicit CNewMakeWzPPage1(CNewMakeWz& sheet);

    // Leaving forward: the date must be a calendar date (blank: no date); code, name and date go into
    // the sheet's record.
    bool validatePage() override;

    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* nameEdit() const { return m_name; }
    files::DateField* dateField() const { return m_date; }

private:
    CNewMakeWz& m_sheet;
    QLineEdit* m_code;
    QLineEdit* m_name;
    files::DateField* m_date;
};
