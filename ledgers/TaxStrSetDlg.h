// "表紙消費税文字列設定": the eight tax captions of the estimate and invoice covers, with and without
// the cover's tax print option.
#pragma once

#include "widgets/DialogX.h"

#include <array>
#include <string>

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace ledgers {

class CTaxStrSetDlg : public CDialogX
{
public:
    enum { IDD = 361 };
    static constexpr int kMaxBytes = 50;
    // Per cover kind (0 estimate, 1 invoice): Str1, Str2, RStr1, RStr2.
    using Texts = std::array<std::array<std::string, 4>, 2>;

    CTaxStrSetDlg(Texts texts, bool showToolTips, QWidget* parent = nullptr);

    const Texts& texts() const { return m_texts; }
    // Shows the texts of kind (as a click on its radio button).
    void ShowKind(int kind);
    QRadioButton* invoiceKind() const { return m_invoice; }
    QLineEdit* field(int i) const { return m_fields[static_cast<std::size_t>(i)]; }

    void accept() override;

private:
    void storeShown();

    Texts m_texts;
    int m_shown = -1;
    QRadioButton* m_estimate;
    QRadioButton* m_invoice;
    QGroupBox* m_group;
    std::array<QLineEdit*, 4> m_fields{};
};

} // namespace ledgers
