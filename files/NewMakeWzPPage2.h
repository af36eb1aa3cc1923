// Page 2 of the new-file wizard "新規作成元ﾃﾞｰﾀ選択": a blank file, or a copy of a master or an
// estimate the user picks, with quantities or unit prices to clear; the standard choice kept in the
// profile.
#pragma once

#include <QWizardPage>

class CNewMakeWz;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CNewMakeWzPPage2 : public QWizardPage
{
public:
    explicit CNewMakeWzPPage2(CNewMakeWz& sheet);

    void initializePage() override;
    // Leaving forward: a chosen source must exist; otherwise the choice goes back to "無し".
    bool validatePage() override;

    void ReadControls();
    void ShowSource();
    void ClearStandardSource();
    // "作成元選択": the file dialog of the chosen kind.
    void ChooseSource();
    // "標準設定".
    void SetStandard();

    QRadioButton* masterRadio() const { return m_master; }
    QRadioButton* estimateRadio() const { return m_estimate; }
    QRadioButton* noneRadio() const { return m_none; }
    QCheckBox* quantityBox() const { return m_quantity; }
    QCheckBox* estimatePriceBox() const { return m_estimatePrice; }
    QCheckBox* costPriceBox() const { return m_costPrice; }
    QLineEdit* fileNameField() const { return m_fileName; }
    QLineEdit* folderField() const { return m_folder; }
    QLineEdit* codeField() const { return m_code; }
    QLineEdit* dateField() const { return m_date; }
    QLineEdit* nameField() const { return m_name; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* standardButton() const { return m_standard; }

private:
    void onSourceRadio(int sourceKind);
    void enableSource(bool on);
    int chosenSourceKind() const;

    CNewMakeWz& m_sheet;
    bool m_initialised = false;
    QRadioButton* m_master;
    QRadioButton* m_estimate;
    QRadioButton* m_none;
    QLineEdit* m_code;
    QLineEdit* m_date;
    QLineEdit* m_name;
    QLineEdit* m_folder;
    QLineEdit* m_fileName;
    QCheckBox* m_quantity;
    QCheckBox* m_estimatePrice;
    QCheckBox* m_costPrice;
    QPushButton* m_choose;
    QPushButton* m_standard;
    std::vector<QWidget*> m_sourceWidgets;
};
