// CLineCalcDlg: the formula calculator (計算式入力電卓): one formula field; 答えを書込む evaluates it,
// rounds the answer as the target column and writes it into the cell editor the dialog was opened
// for, which the opener passes explicitly.
#pragma once

#include "widgets/DialogX.h"

#include <QPointer>
#include <string>

class CEditCtrl;
class QLabel;
class QLineEdit;
namespace settings {
struct EstSetData;
}

namespace framework {
class Prompter;
}

namespace tools {

class CLineCalcDlg : public CDialogX
{
public:
    // target: the editor that receives the answer (nullptr: none, OK writes nothing). columnKind 5, 7,
    // 8 for a quantity, unit-price or amount cell (the answer replaces the editor's text), -1 for any
    // other (the answer replaces its selection).
    CLineCalcDlg(framework::Prompter& prompter, const settings::EstSetData& settings, QLineEdit* target,
                 int columnKind, const std::string& expression, bool showTips, QWidget* parent = nullptr);

    // Shown under the formula when 答えを書込む refuses an expression that divides by 0.
    static constexpr const char* kZeroDivisorText = "0で割ることはできません。式を直してください。";

    bool OnInitDialog() override;
    // 答えを書込む: an invalid expression or an answer too long for the column leaves the dialog open;
    // a division by 0 also says so under the formula.
    void OnOK();
    const std::string& expression() const { return m_expression; }

private:
    framework::Prompter& m_prompter;
    const settings::EstSetData& m_settings;
    QPointer<QLineEdit> m_target;
    int m_columnKind;
    std::string m_expression;
    bool m_showTips;
    CEditCtrl* m_formula = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace tools
