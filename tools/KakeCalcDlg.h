// CKakeCalcDlg: the profit-rate (利益率掛率), unit-price rate (単価掛率), quantity rate (数量掛率) and
// rounding (丸め処理) dialogs, one implementation with the kind deciding their differences. A dialog
// fills a KakeCalcParam from its controls and hands it to its owner's driver as a trial or a run.
#pragma once

#include "data/AmountDelta.h"
#include "data/KakeCalcParam.h"
#include "tools/model/RateProfile.h"
#include "widgets/DialogX.h"

#include <functional>
#include <string>

class CEditCtrl;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
namespace settings {
struct EstSetData;
}

namespace framework {
class Prompter;
}
namespace platform {
class Profile;
}

namespace tools {

// What the owner view hands the dialog (SetCalcTarget).
struct KakeCalcTarget
{
    // The owner's driver: the record, apply (false: trial), the four amounts out; false when the run
    // failed (already rolled back and reported). Empty: the dialog has no owner.
    std::function<bool(const KakeCalcParam&, bool, AmountDelta*)> driver;
    // Raises the modified flag of the estimate after a successful run.
    std::function<void()> markModified;
    std::string title; // the work type's name, or "[code]name" of the estimate
    const settings::EstSetData* settings = nullptr;
    bool treeOwner = false;              // opened from the estimate tree
    bool selection = false;              // lines selected (detail view) or several work types marked (tree)
    long startOrder = -1, endOrder = -1; // the selected lines (detail view)
    bool master = false;                 // a master file: no trial
    bool showTips = true;                // "ShowToolTip"
};

class CKakeCalcDlg : public CDialogX
{
public:
    CKakeCalcDlg(RateKind kind, framework::Prompter& prompter, platform::Profile& profile,
                 QWidget* parent = nullptr);

    void SetCalcTarget(KakeCalcTarget target);
    bool OnInitDialog() override;

    RateKind kind() const { return m_kind; }
    // Fills the record from the controls; false (with nothing filled) when no digit or mode is chosen.
    bool GetCalcParam(KakeCalcParam* param);
    // 試算処理: the driver with apply 0; the four amounts are shown when it succeeds.
    void OnTrial();
    // 計算処理: asks, runs, raises the modified flag and closes with OK when the run succeeded; a
    // failed run (reported by the driver) leaves the file unmodified and the dialog open.
    void OnRun();
    // 標準に設定: asks, then writes the dialog's profile section.
    void OnSetDefault();
    void ShowDetail(bool show);
    bool detailShown() const { return m_detailShown; }

private:
    bool autoUnitPrice() const;
    bool checkRate();
    void buildControls();
    void numberControls();
    void applyTips();
    void enableKetaControls();
    void onSourceChanged();
    std::string formatAmount(const platform::Currency& value) const;
    int roundingOption() const;

    RateKind m_kind;
    framework::Prompter& m_prompter;
    platform::Profile& m_profile;
    KakeCalcTarget m_target;
    KakeCalcParam m_param;
    bool m_detailShown = false;

    QComboBox* m_source = nullptr;
    QComboBox* m_targetList = nullptr; // unit-price, quantity and rounding dialogs
    QLineEdit* m_targetName = nullptr; // profit-rate dialog
    CEditCtrl* m_rate = nullptr;
    QButtonGroup* m_range = nullptr;
    QButtonGroup* m_rounding = nullptr;
    QComboBox* m_kubun = nullptr;
    QCheckBox* m_lower = nullptr;
    QComboBox* m_keta = nullptr;
    QComboBox* m_syori = nullptr;
    QWidget* m_detail = nullptr;
    QWidget* m_ketaGroup = nullptr;
    QLineEdit* m_results[4] = {};
    QPushButton* m_trial = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_setDefault = nullptr;
    QPushButton* m_detailButton = nullptr;
};

} // namespace tools
