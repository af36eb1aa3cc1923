// ToolCommands: the rate, rounding and recalculation commands of an estimate window: enabling,
// opening the dialogs with the window as their owner, and the driver the dialogs call.
#pragma once

#include "data/AmountDelta.h"
#include "data/KakeCalcParam.h"
#include "tools/model/ListFind.h"
#include "tools/model/RateProfile.h"
#include "tools/model/RateSimulation.h"

#include <functional>
#include <memory>

class QObject;

namespace framework {
class CommandMap;
}

namespace tools {

class EstimateToolWindow;

class ToolCommands
{
public:
    static constexpr int ID_SP_RIEKICALC = 32817;
    static constexpr int ID_SP_TANKACALC = 32818;
    static constexpr int ID_SP_MARUME = 32819;
    static constexpr int ID_SIM_RIEKICALC = 32820;
    static constexpr int ID_SIM_TANKACALC = 32821;
    static constexpr int ID_TREERECALC = 32822;
    static constexpr int ID_SU_KAKE = 33242;  // quantity rate: detail views only
    static constexpr int ID_LINE_CALC = 574;  // the calculator: detail views only
    static constexpr int ID_KOSYUSET = 32843; // per-work-type settings: detail views only
    static constexpr int ID_FIND_STR = 32829; // find: detail views only
    static constexpr int ID_FIND_STR_NEXT = 32939;
    static constexpr int ID_FIND_STR_PREV = 32940;

    explicit ToolCommands(EstimateToolWindow& window);

    // Binds the commands and their update handlers in the window's command map (a detail view also
    // gets the quantity rate).
    void Register(framework::CommandMap& map);
    // Binds only 検索, 次を検索 and 前を検索, without their update handlers: a view that shows a file
    // for reference (the master ledger's lines) finds in it and enables the commands by its own rules.
    void RegisterFind(framework::CommandMap& map);

    // Opens the dialog of the kind with the window as owner; returns the dialog's result.
    int OpenRateDialog(RateKind kind);
    // 工種別設定 of the shown work type; its TreeData row is written when the user confirms.
    bool OpenKosyuSet();
    // Opens the calculator for the detail view's cell editor: in a quantity, unit-price or amount column
    // with the editor's text and that column, else empty for any column.
    int OpenCalculator();
    // 検索 (mode 0), 次を検索 (1, downward), 前を検索 (2, upward) in the detail view's lines; the found
    // line becomes the cursor line. False when nothing was found or the dialog was cancelled.
    bool Find(int mode);
    // The find state of the program: the last confirmed search, offered again in every detail window
    // of every file (not saved).
    static ListFindData& FindState();

    // Opens the profit-rate or unit-price rate simulation of the window's file.
    int OpenSimulation(SimulationMode mode);
    // The driver the dialogs call: a trial (apply false) or a run over the shown list (a detail view),
    // the caret work type, or the marked work types when the record's range is 1. False when it
    // failed (reported).
    bool ApplyRateCalc(RateKind kind, const KakeCalcParam& param, bool apply, AmountDelta* amounts);
    // 再計算: the whole estimate recalculated; an overflow or cancel rolls it all back. A finished run
    // says so (kRecalcDoneText, caption "再計算") once the progress window has gone.
    bool RecalcTree();
    static constexpr const char* kRecalcDoneText = "再計算が終了しました。";

private:
    bool canRun() const;
    // run, after which the keyboard is back in the window once the tool's dialogs and boxes have gone.
    std::function<void()> givingKeyboardBack(std::function<void()> run);

    EstimateToolWindow& m_window;
};

// Gives a window that takes the tools' role their commands: binds them into map over window. The
// commands and window are held by a child object of owner (the window's view), so they live exactly
// as long as it. The composition root attaches them; the window never names this class.
void AttachToolCommands(QObject& owner, framework::CommandMap& map,
                        std::unique_ptr<EstimateToolWindow> window);

} // namespace tools
