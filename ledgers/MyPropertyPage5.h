// The print settings page "印刷設定": form size and orientation, the simple-estimate mode, the page
// number format, the breakdown and total captions, the form group, the standard printer and the
// print offsets.
#pragma once

#include "ledgers/SheetPage.h"
#include "ledgers/model/SettingsCodes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace ledgers {

class CMyPropertyPage5 : public SheetPage
{
public:
    explicit CMyPropertyPage5(CSysSetPropSheet& sheet);

    void LoadPage(const settings::SysSetData& work) override;
    bool StorePage(settings::SysSetData& work) override;

    // The printer as the page sees it: the application's printer (the default when none is chosen).
    PrinterStatus printerStatus(std::string* device) const;
    void OnPrinterSetup();
    // The caption editors (kind 1 breakdown, 2 total) starting at row; OK replaces the working copy.
    void EditCaptions(int kind, int row);
    void OnFormGroups();

    QComboBox* formSize() const { return m_size; }
    QComboBox* orientation() const { return m_orient; }
    QCheckBox* simpleMode() const { return m_simple; }
    QComboBox* pageFormat() const { return m_pageFormat; }
    QComboBox* formGroup() const { return m_group; }
    QTreeWidget* breakdownList() const { return m_uchiwake; }
    QTreeWidget* totalList() const { return m_total; }
    QLabel* printerName() const { return m_printerName; }
    QLabel* paperName() const { return m_paperName; }
    QLabel* paperOrientation() const { return m_paperOrient; }
    QSpinBox* offsetX() const { return m_offsetX; }
    QSpinBox* offsetY() const { return m_offsetY; }
    QPushButton* formGroupButton() const { return m_groupButton; }

private:
    void fillGroups(const std::string& selected);
    void showPrinter();
    // The paper and orientation of the shown printer for the form chosen on the page.
    void showPaper();
    void applySimpleMode();
    void refillLists();

    QComboBox* m_size;
    QComboBox* m_orient;
    QCheckBox* m_simple;
    QComboBox* m_pageFormat;
    QTreeWidget* m_uchiwake;
    QTreeWidget* m_total;
    QPushButton* m_editUchiwake;
    QPushButton* m_editTotal;
    QComboBox* m_group;
    QPushButton* m_groupButton;
    QLabel* m_printerName;
    QLabel* m_paperName;
    QLabel* m_paperOrient;
    QPushButton* m_printerButton;
    QSpinBox* m_offsetX;
    QSpinBox* m_offsetY;
    settings::EstSetData m_captions; // the caption rows as edited on this page
};

} // namespace ledgers
