// CKakeSimDlg: the rate simulations: 利益率掛率シミュレート (mode Profit) and 単価掛率シミュレート (mode
// UnitPrice). A grid of the estimate's rows (its own row and every work type) with their amounts; the
// panel's setting is attached to chosen rows, a trial shows every row's amounts after the calculation
// and leaves the file as it was, 計算後終了 calculates for real and closes.
#pragma once

#include "tools/model/RateProfile.h"
#include "tools/model/RateSimulation.h"
#include "widgets/DialogX.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEditCtrl;
class CEstItemSet;
class CEstLineEngine;
class CMSFlexGrid;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace settings {
struct EstSetData;
}

namespace estdata {
class RecordsetHost;
}
namespace framework {
class Prompter;
}
namespace platform {
class Profile;
}

namespace tools {

class RateProgressWindow;

struct KakeSimTarget
{
    CEstLineEngine* engine = nullptr;          // the file's engine
    estdata::RecordsetHost* records = nullptr; // for the dialog's whole-file line set
    std::string workPath;
    const settings::EstSetData* settings = nullptr;
    bool master = false;  // a master: no amount columns, no trial
    bool showTips = true; // "ShowToolTip"
    RateProgressWindow* progress = nullptr;
    std::function<void()> markModified; // after a committed run
    std::function<void()> afterRun;     // the file's windows show it again
    // Runs a trial or a run whose failure must leave the file's modified flag as it was.
    std::function<bool(const std::function<bool()>&)> withoutTrace;
};

class CKakeSimDlg : public CDialogX
{
public:
    CKakeSimDlg(SimulationMode mode, framework::Prompter& prompter, platform::Profile& profile,
                KakeSimTarget target, QWidget* parent = nullptr);
    ~CKakeSimDlg() override;

    bool OnInitDialog() override;

    // すべての行を選択 (33269, the grid's menu): every row of the grid selected.
    static constexpr int ID_SELECT_ALL_ROWS = 33269;
    void OnSelectAllRows();
    // 設定 on the grid's selected rows, 全行設定 on every row, 設定取消 on the selected rows.
    void OnSetRows();
    void OnSetAllRows();
    void OnCancelSettings();
    // 試算処理: every row's amounts after the calculation, the file unchanged.
    void OnTrial();
    // 計算後終了: asks, calculates for real and closes; a failed run leaves the dialog open. The
    // figures go into the open estimate (its work copy, marked modified); the user's file changes only
    // when the estimate is saved, which the question says.
    void OnRunAndClose();
    static constexpr const char* kRunQuestion =
        "現在の掛率設定で計算処理を行い、見積書に反映して終了します。\n"
        "(ファイルはまだ保存されません。保存は[上書き保存]で行います。)\n"
        "よろしいですか？";
    void OnSetDefault();

    const std::vector<SimulationRow>& rows() const { return m_rows; }
    CMSFlexGrid* grid() const { return m_grid; }

protected:
    void reject() override;

private:
    void buildControls();
    void buildRows();
    void drawRow(int index);
    void showTrialAmounts();
    bool readPanel(KakeCalcParam* param);
    bool checkRate(const KakeCalcParam& param);
    void applySettings(int first, int last);
    void selectedRows(int* first, int* last) const;
    void saveWindowState();
    void enableKetaControls();
    KakeCalcParam standard() const;
    std::string amountText(const platform::Currency& value) const;
    int column(int estimateColumn) const { return estimateColumn - m_offset; }
    RateKind profileKind() const
    {
        return m_mode == SimulationMode::Profit ? RateKind::Profit : RateKind::UnitPrice;
    }

    SimulationMode m_mode;
    framework::Prompter& m_prompter;
    platform::Profile& m_profile;
    KakeSimTarget m_target;
    std::unique_ptr<CEstItemSet> m_set;
    EstimateHeading m_heading; // the title's and the first row's code and name
    std::vector<SimulationRow> m_rows;
    int m_offset = 0;

    CMSFlexGrid* m_grid = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_targetList = nullptr;
    QLineEdit* m_targetName = nullptr;
    CEditCtrl* m_rate = nullptr;
    QComboBox* m_kubun = nullptr;
    QButtonGroup* m_rounding = nullptr;
    QComboBox* m_keta = nullptr;
    QComboBox* m_syori = nullptr;
    QWidget* m_ketaGroup = nullptr;
    QPushButton* m_trial = nullptr;
};

} // namespace tools
