// Page 4 of the new-file wizard "印刷設定等": form group, form size, orientation and the simple mode.
// Each time the page is reached it starts from the source file's print settings (or, for a blank file,
// from what the record held when the page was first shown).
#pragma once

#include <QWizardPage>

class CNewMakeWz;
class QCheckBox;
class QComboBox;

class CNewMakeWzPPage4 : public QWizardPage
{
public:
    explicit CNewMakeWzPPage4(CNewMakeWz& sheet);

    void initializePage() override;
    // Finish: the pre-printed continuous group needs A4.
    bool validatePage() override;
    void cleanupPage() override;

    void FillFormGroups();
    void FillSizeLists();
    void ReadControls();

    QComboBox* groupList() const { return m_groups; }
    QComboBox* sizeList() const { return m_sizes; }
    QComboBox* orientList() const { return m_orients; }
    QCheckBox* simpleBox() const { return m_simple; }

private:
    CNewMakeWz& m_sheet;
    bool m_baselineTaken = false;
    int m_baseSize = 13;
    int m_baseOrient = 2;
    int m_baseSimple = 0;
    QComboBox* m_groups;
    QComboBox* m_sizes;
    QComboBox* m_orients;
    QCheckBox* m_simple;
};
