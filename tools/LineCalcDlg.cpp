/*
 * Turns a typed formula into an answer and hands it to the editor the dialog was opened for. The
 * constructor builds the controls, OnInitDialog puts the passed expression into the field, and
 * OnOK takes the text back and sends it through FormulaAnswer. The outcome decides what follows:
 * an answer is written and the dialog closes, while a refusal returns early and leaves it open.
 * The column kind steers both the evaluation and the way the answer enters the editor.
 */
#include "tools/LineCalcDlg.h"

#include "data/ColumnRounding.h"
#include "framework/core/Prompter.h"
#include "tools/ControlNumbers.h"
#include "tools/model/FormulaCalc.h"
#include "widgets/edit/EditCtrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools {

// The prompter and the settings are kept as references and must outlive the dialog. The target
// sits in a QPointer, which turns null if the editor is destroyed while the dialog is open.
CLineCalcDlg::CLineCalcDlg(framework::Prompter& prompter, const settings::EstSetData& settings,
                           QLineEdit* target, int columnKind, const std::string& expression, bool showTips,
                           QWidget* parent)
    : CDialogX(374, parent), m_prompter(prompter), m_settings(settings), m_target(target),
      m_columnKind(columnKind), m_expression(expression), m_showTips(showTips)
{
    setWindowTitle(QStringLiteral("計算式入力電卓"));
    setObjectName(QStringLiteral("LineCalcDlg"));
    m_formula = new CEditCtrl(this);
    m_formula->setObjectName(QStringLiteral("formula"));
    // Says why an expression was refused; empty until then, emptied again as the user corrects it.
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    connect(m_formula, &QLineEdit::textChanged, m_message, &QLabel::clear);
    auto* ok = new QPushButton(QStringLiteral("答えを書込む"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_formula);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    if (m_showTips) {
        setToolTip(QStringLiteral("計算式を入力して［ＯＫ］ボタンをクリックすると式の答えが入力されます。"));
        m_formula->setToolTip(QStringLiteral(
            "計算式を入力します\n\n使用できる数値・演算子\n\nキー　　演算　　例　　　　　例の答え\n"
            "-------------------------------------------\n[＋]　　加算　　１＋１　　　　　２\n"
            "[－]　　減算　　２－１　　　　　１\n[＊]　　乗算　　２＊６　　　　１２\n"
            "[／]　　除算　　４／２　　　　　２\n[( ][)]　かっこ　２＊(３＋２)　 １０\n"
            "[ ＾ ]　ｎ乗　 　２＾３　 　　　　８"));
        ok->setToolTip(QStringLiteral("計算結果を入力項目に代入して終了します"));
        close->setToolTip(QStringLiteral("キャンセルして終了します。"));
    }
    NumberControls(this, {{"formula", 1854}, {"ok", 1}, {"close", 2}});
}

bool CLineCalcDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    m_formula->SetFormulaInput(false);
    m_formula->setMaxLength(static_cast<int>(CFormulaCalc::kMaxLength));
    m_formula->SetText(m_expression);
    return true;
}

void CLineCalcDlg::OnOK()
{
    // Stored before evaluation, so expression() returns the latest attempt even when it is refused
    // and the dialog is then closed.
    m_expression = m_formula->GetText();
    // Null when no target was passed or the editor has since been destroyed. The dialog then
    // closes as accepted without evaluating the expression.
    if (!m_target) {
        accept();
        return;
    }
    std::string answer;
    switch (FormulaAnswer(m_expression, m_columnKind, m_settings, &answer)) {
    case FormulaOutcome::Invalid:
        return; // the user corrects the expression
    case FormulaOutcome::ZeroDivisor:
        m_message->setText(QString::fromUtf8(kZeroDivisorText));
        m_formula->setFocus();
        return;
    case FormulaOutcome::Overflow: {
        // Kind 8 and -1 both end up as Amount here, which affects just the wording of the message.
        const auto column = m_columnKind == 5   ? estdata::Column::Quantity
                            : m_columnKind == 7 ? estdata::Column::UnitPrice
                                                : estdata::Column::Amount;
        m_prompter.MessageBox(estdata::ColumnRounding::overflowMessage(column), {},
                              framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return;
    }
    case FormulaOutcome::Ok:
        break;
    }
    auto* edit = dynamic_cast<CEstEditCtrl*>(m_target.data());
    // With a plain QLineEdit holding "120" and the "2" selected, the answer "35" gives "35" for
    // kind 5 but "1350" for kind -1. The cast below makes both arms of the conditional void, as
    // the language requires.
    const bool whole = m_columnKind == 5 || m_columnKind == 7 || m_columnKind == 8;
    if (edit)
        whole ? static_cast<void>(edit->SetText(answer)) : edit->TypeText(answer, 1);
    else
        whole ? m_target->setText(QString::fromStdString(answer))
              : m_target->insert(QString::fromStdString(answer));
    accept();
}

} // namespace tools
