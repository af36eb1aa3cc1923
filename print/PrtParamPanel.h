// PrtParamPanel: the controls that the print dialog and the output dialog share, with their rules:
// the row area, the form kind, the line rule, page numbers, covers, page range, copies, the selected
// work types, discount, tax and the grand total, and the form shown. The dialogs place its groups,
// give the control numbers and captions of their template, and add their own controls.
#pragma once

#include "platform/currency/Currency.h"
#include "settings/PrtParamData.h"
#include "settings/SysSetData.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace framework {
class Prompter;
}

namespace print {

class CPDlgEditCtrl;

// Control numbers and captions of one dialog template.
struct PanelSpec
{
    int rowAll, rowSelect, suryo, tani, tanka;
    int typeAll, typeEstimate, typeCost, typeContinuous;
    int chkKosyu, chkNeeded, chkAll;
    int pageNo, pageNoStart, pageNoOrder;
    int cover, coverEstimate, coverInvoice;
    int rangeAll, rangeSelect, from, to;
    int copies, collate;
    int kosyuSelect, kosyuButton;
    int discount, discountEdit, tax, taxText, total;
    int formName, formSize, formOrient, fit;
    const char* pageNoText;      // "頁数を印刷する(&E)"
    const char* pageNoOrderText; // "印刷順に頁数を印刷(&C)"
    const char* coverText;       // "表紙を印刷する(&W)"
    const char* discountText;    // "値引印刷(&D)   金額"
    const char* taxFormat;       // "消費税印刷(&T) 税額 %d%s"
    int pageNoLower;             // lowest first page number the field takes
    int pageNoSpinLower;         // lowest value of its spin control

    static const PanelSpec& PrintDialog();
    static const PanelSpec& OutputDialog();
};

class PrtParamPanel : public QWidget
{
public:
    // What the panel tells its dialog.
    struct Host
    {
        // The selected-work-types check changed; the dialog shows or hides its selection window.
        std::function<void(bool on)> kosyuSelectChanged;
        // The selection window button was pressed.
        std::function<void()> showSelection;
        // The cover check or a cover radio changed: the standard cover of the kind is marked or not.
        std::function<void(int kind, bool printCovers)> coverOptionsChanged;
        // Discount and tax as the totals now take them (written into the window's block at once, so
        // that cover sheets show them).
        std::function<void(int prtDiscount, int prtTax, const std::string& discount)> amountsChanged;
        // Whether Ctrl is held (a toggle with Ctrl does not recompute). Replaceable for tests.
        std::function<bool()> ctrlHeld;
    };

    // settings: the estimate's settings (decimals, rounding, tax); estimateTotal: the estimate amount of
    // the top work type; continuousGroup: the form group "専用連続用紙ﾌｫｰﾑ".
    PrtParamPanel(const PanelSpec& spec, const settings::EstSetData& settings,
                  platform::Currency estimateTotal, framework::Prompter& prompter, Host host,
                  QWidget* parent);
    ~PrtParamPanel() override;

    // Controls from the block: every field the panel shows. Collate is set to 1 whatever the block
    // holds; PrtHyosi is not taken (the selection window decides it, SetCoverMode).
    void SetParams(const settings::PrtParamData& params);
    // Validates the number fields (the range message, false, block unchanged) and writes every field the
    // panel shows into the block.
    bool GetParams(settings::PrtParamData& params);
    // The covers as the selection window has them.
    void SetCoverMode(int kind, bool printCovers);
    // Which covers exist (the radios of a missing kind and, with none, the check are disabled).
    void SetCoversAvailable(bool estimate, bool invoice, bool continuousGroup);
    // Simple-estimate mode: every line, no tax, no discount.
    void ApplySimpleMode(bool simple);
    // Recomputes tax and total from the controls. False after an overflow (nothing shown here).
    bool UpdateTotals();
    // Runs the enabling of every group once (after the dialog's own enabling).
    void ApplyEnabling();

    // The groups, for the dialog's layout.
    QGroupBox* rowGroup() const { return m_rowGroup; }
    QGroupBox* typeGroup() const { return m_typeGroup; }
    QGroupBox* lineGroup() const { return m_lineGroup; }
    QGroupBox* pageNoGroup() const { return m_pageNoGroup; }
    QGroupBox* coverGroup() const { return m_coverGroup; }
    QGroupBox* rangeGroup() const { return m_rangeGroup; }
    QGroupBox* copiesGroup() const { return m_copiesGroup; }
    QGroupBox* kosyuGroup() const { return m_kosyuGroup; }
    QGroupBox* amountGroup() const { return m_amountGroup; }
    QGroupBox* formGroup() const { return m_formGroup; }
    QCheckBox* fitCheck() const { return m_fit; }

    // For the dialogs' own rules.
    QCheckBox* kosyuSelectCheck() const { return m_kosyuSelect; }
    QCheckBox* coverCheck() const { return m_cover; }
    QSpinBox* copiesField() const { return m_copies; }
    QCheckBox* collateCheck() const { return m_collate; }
    QCheckBox* discountCheck() const { return m_discount; }
    QCheckBox* taxCheck() const { return m_tax; }
    CPDlgEditCtrl* discountField() const { return m_discountEdit; }
    QString taxTextShown() const;
    QString totalShown() const;
    bool simpleMode() const { return m_simple; }
    bool continuousGroup() const { return m_continuous; }

private:
    void build();
    void onRowArea();
    void onPageRange();
    void onPageNo();
    void onKosyuSelect();
    void onCoverOptions();
    void onAmountCheck(QCheckBox* box);
    void onDiscountText();
    int coverKind() const;
    void reportAmounts();

    PanelSpec m_spec;
    const settings::EstSetData& m_settings;
    platform::Currency m_estimateTotal;
    framework::Prompter& m_prompter;
    Host m_host;
    bool m_simple = false;
    bool m_continuous = false;
    bool m_hasEstimateCover = true;
    bool m_hasInvoiceCover = true;
    bool m_restoring = false;
    bool m_setting = false;

    QGroupBox* m_rowGroup = nullptr;
    QRadioButton* m_rowAll = nullptr;
    QRadioButton* m_rowSelect = nullptr;
    QCheckBox* m_suryo = nullptr;
    QCheckBox* m_tani = nullptr;
    QCheckBox* m_tanka = nullptr;
    QGroupBox* m_typeGroup = nullptr;
    QRadioButton* m_type[4] = {};
    QGroupBox* m_lineGroup = nullptr;
    QRadioButton* m_chk[3] = {};
    QGroupBox* m_pageNoGroup = nullptr;
    QCheckBox* m_pageNo = nullptr;
    QLabel* m_pageNoLabel = nullptr;
    QSpinBox* m_pageNoStart = nullptr;
    QCheckBox* m_pageNoOrder = nullptr;
    QGroupBox* m_coverGroup = nullptr;
    QCheckBox* m_cover = nullptr;
    QRadioButton* m_coverEstimate = nullptr;
    QRadioButton* m_coverInvoice = nullptr;
    QGroupBox* m_rangeGroup = nullptr;
    QRadioButton* m_rangeAll = nullptr;
    QRadioButton* m_rangeSelect = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_toLabel = nullptr;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_to = nullptr;
    QGroupBox* m_copiesGroup = nullptr;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_collate = nullptr;
    QGroupBox* m_kosyuGroup = nullptr;
    QCheckBox* m_kosyuSelect = nullptr;
    QPushButton* m_kosyuButton = nullptr;
    QGroupBox* m_amountGroup = nullptr;
    QCheckBox* m_discount = nullptr;
    CPDlgEditCtrl* m_discountEdit = nullptr;
    QCheckBox* m_tax = nullptr;
    QLabel* m_taxText = nullptr;
    QLabel* m_total = nullptr;
    QGroupBox* m_formGroup = nullptr;
    QLabel* m_formName = nullptr;
    QLabel* m_formSize = nullptr;
    QLabel* m_formOrient = nullptr;
    QCheckBox* m_fit = nullptr;
};

} // namespace print
