// CFormParaSetDlg: the properties of the form being designed (dialog 447 "ﾌｫｰﾑのﾌﾟﾛﾊﾟﾃｨ"): paper,
// orientation, detail-line count, form type and the print flags of FormFlag. Edits a copy of the
// form's HyosiTable values; the designer takes it after OK.
#pragma once

#include "widgets/DialogX.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace print {

// The HyosiTable values of a form the dialog edits.
struct FormProperties
{
    int PaperSize = 13;  // 9 A4, 13 B5
    int Orientation = 2; // 1 portrait, 2 landscape
    int ItemLine = 0;    // detail lines
    long FormFlag = 0;   // 0x1, 0x2, 0x4, 0x8, 0x800 edited here; other bits kept
    int Type = 2;        // 0 estimate cover, 1 invoice cover, 2 detail form

    bool operator==(const FormProperties&) const = default;
};

class CFormParaSetDlg : public CDialogX
{
public:
    enum { IDD = 447 };

    explicit CFormParaSetDlg(FormProperties properties, QWidget* parent = nullptr);
    const FormProperties& properties() const { return m_properties; }
    // OK: the controls into the values.
    void Store();

private:
    FormProperties m_properties;
    QComboBox* m_paper;
    QComboBox* m_orientation;
    QSpinBox* m_lines;
    QComboBox* m_type;
    QCheckBox* m_flags[5];
};

} // namespace print
