// The print-caption editors: CPrtStrEditDlg (dialog 591, the breakdown captions 内訳文字 with their
// two print switches) and CGPrtStrEditDlg (dialog 593, the total captions 合計文字). Each edits its own
// copy of the settings record; the opener takes it after OK. The list's column widths are kept on OK
// and on Cancel. Also the two list fillers the settings sheet shares.
#pragma once

#include "settings/SysSetData.h"
#include "widgets/DialogX.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace print {

// Rebuilds a caption list from the record, keeping the focused row; widths: per column, as the
// profile keeps them.
void FillUchiwakeStrList(QTreeWidget* list, const settings::EstSetData& settings,
                         const std::vector<int>& widths);
void FillTotalStrList(QTreeWidget* list, const settings::EstSetData& settings, const std::vector<int>& widths,
                      bool customEdition);

class PrintCaptionEditor : public CDialogX
{
public:
    enum class Kind { Breakdown, Total };
    static constexpr int kTextBytes = 24;

    // The captions' rows of the kind as the list shows them (row = caption order).
    int rowCount() const;
    // Selects the row to start on (before OnInitDialog; 0 by default).
    void setStartRow(int row) { m_startRow = row; }
    bool OnInitDialog() override;

    const settings::EstSetData& settings() const { return m_settings; }
    const std::vector<int>& columnWidths() const { return m_widths; }
    int currentRow() const { return m_row; }
    void selectRow(int row);

    QTreeWidget* list() const { return m_list; }
    QLineEdit* textField() const { return m_text; }
    QLabel* textLabel() const { return m_textLabel; }
    QRadioButton* nameColumn() const { return m_name; }
    QRadioButton* specColumn() const { return m_spec; }
    QCheckBox* printCheck() const { return m_print; }
    QCheckBox* lowestCheck() const { return m_lowest; }

protected:
    PrintCaptionEditor(Kind kind, int templateId, settings::EstSetData settings, std::vector<int> widths,
                       bool customEdition, bool showToolTips, QWidget* parent);
    void accept() override;
    void reject() override;

private:
    settings::PrintTextRow& row();
    void fill();
    void refreshItem();
    void onText();
    void onColumn();
    void onChecks();
    void storeWidths();

    Kind m_kind;
    settings::EstSetData m_settings;
    std::vector<int> m_widths;
    bool m_customEdition;
    bool m_showToolTips;
    int m_startRow = 0;
    int m_row = 0;
    bool m_showing = false;
    QTreeWidget* m_list;
    QLabel* m_textLabel;
    QLineEdit* m_text;
    QRadioButton* m_name;
    QRadioButton* m_spec;
    QCheckBox* m_print = nullptr;
    QCheckBox* m_lowest = nullptr;
};

class CPrtStrEditDlg : public PrintCaptionEditor
{
public:
    enum { IDD = 591 };
    CPrtStrEditDlg(settings::EstSetData settings, std::vector<int> widths, bool showToolTips,
                   QWidget* parent = nullptr)
        : PrintCaptionEditor(Kind::Breakdown, IDD, std::move(settings), std::move(widths), false,
                             showToolTips, parent)
    {
    }
};

class CGPrtStrEditDlg : public PrintCaptionEditor
{
public:
    enum { IDD = 593 };
    CGPrtStrEditDlg(settings::EstSetData settings, std::vector<int> widths, bool customEdition,
                    bool showToolTips, QWidget* parent = nullptr)
        : PrintCaptionEditor(Kind::Total, IDD, std::move(settings), std::move(widths), customEdition,
                             showToolTips, parent)
    {
    }
};

} // namespace print
