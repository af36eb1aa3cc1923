/*
 * Shows one dialog in four variants (profit rate, unit-price rate, quantity rate, rounding) that
 * gathers the settings of a calculation and passes them to the driver function of its target. The
 * constructor builds the controls; SetCalcTarget must then supply the target before OnInitDialog
 * fills them from the stored profile and the target's state. Trial and run share GetCalcParam and
 * checkRate and call the same driver, with false for a trial and true for a real run. The dialog
 * computes no amounts itself and only formats those the driver returns.
 */
#include "tools/KakeCalcDlg.h"

#include "data/CurrencyHelpers.h"
#include "framework/core/Prompter.h"
#include "platform/currency/NumberText.h"
#include "platform/registry/Profile.h"
#include "settings/RoundingMode.h"
#include "settings/SysSetData.h"
#include "tools/model/RateCalcTexts.h"
#include "widgets/DialogControls.h"
#include "widgets/edit/EditCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

namespace tools {

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

struct KindTexts
{
    const char* caption;  // the dialog's caption before SetCalcTarget
    const char* prefix;   // "利益率掛率-%s%s"
    const char* question; // the run's question
    const char* sourceLabel;
    const char* targetLabel;
    const char* items[3]; // the source (and target) items
    const char* tip;      // the dialog's own tooltip
    int templateId;
};

// This is a free function taking the kind because the constructor needs templateId for its base
// class before m_kind is set. The tables are static, so the returned reference stays valid. The
// return after the switch serves only a value outside the enumeration.
const KindTexts& textsOf(RateKind kind)
{
    static const KindTexts profit{
        "利益率掛率計算",
        "利益率掛率-",
        "掛率計算を実行します。",
        "計算元単価(&Z)",
        "計算先単価(&R)",
        {"見積単価", "原価単価", nullptr},
        "表示している工種について利益掛率計算を行います。\n指定の利益率で単価の計算ができます\n"
        "掛率計算は下記の計算式で単価計算を行います。\n\n○原価単価→見積単価の場合\n"
        "  見積単価＝原価単価×１００÷(１００－掛率)\n\n○見積単価→原価単価の場合\n"
        "　原価単価＝見積単価－(見積単価×掛率÷１００)",
        483};
    static const KindTexts unitPrice{
        "単価掛率計算",
        "単価掛率-",
        "掛率計算を実行します。",
        "計算元単価(&Z)",
        "計算先単価(&R)",
        {"見積単価", "原価単価", nullptr},
        "表示している工種について単価掛率計算を行います。\n指定の率で単価を上げ下げができます\n"
        "掛率計算は下記の計算式で単価計算を行います。\n計算先 ＝ 計算元 ＋（ 計算元 × 掛率 ÷ １００ ）",
        383};
    static const KindTexts quantity{
        "数量掛率計算",
        "数量掛率-",
        "掛率計算を実行します。",
        "計算元数量(&Z)",
        "計算先数量(&R)",
        {"見積数量", "原価数量", nullptr},
        "表示している工種について数量掛率計算を行います。\n指定の率で数量を上げ下げができます\n"
        "掛率計算は下記の計算式で単価計算を行います。\n計算先 ＝ 計算元 ＋（ 計算元 × 掛率 ÷ １００ ）",
        30727};
    static const KindTexts rounding{"丸め処理",
                                    "丸め処理-",
                                    "丸め処理を実行します。",
                                    "丸め項目(&I)", // K is 丸め桁's
                                    "丸め対象(&T)",
                                    {"数量", "単価", nullptr},
                                    "表示している工種について数量または単価の丸め処理を行います。",
                                    480};
    switch (kind) {
    case RateKind::Profit:
        return profit;
    case RateKind::UnitPrice:
        return unitPrice;
    case RateKind::Quantity:
        return quantity;
    case RateKind::Rounding:
        return rounding;
    }
    return profit;
}

// The id is what the group reports for the checked button, and GetCalcParam builds the range and
// rounding choices from it. The name is the key by which numberControls finds the button.
QRadioButton* radio(QButtonGroup* group, const char* text, int id, const char* name, QWidget* parent)
{
    auto* button = new QRadioButton(q(text), parent);
    button->setObjectName(q(name));
    group->addButton(button, id);
    return button;
}

} // namespace

CKakeCalcDlg::CKakeCalcDlg(RateKind kind, framework::Prompter& prompter, platform::Profile& profile,
                           QWidget* parent)
    : CDialogX(textsOf(kind).templateId, parent), m_kind(kind), m_prompter(prompter), m_profile(profile)
{
    setWindowTitle(q(textsOf(kind).caption));
    setObjectName(QStringLiteral("KakeCalcDlg"));
    buildControls();
}

// OnInitDialog reads the title, owner and selection once to set up the controls, so a target
// stored after that would not reach them.
void CKakeCalcDlg::SetCalcTarget(KakeCalcTarget target)
{
    m_target = std::move(target);
}

// The flag counts the other way round: TATRFlg 0 means the automatic rules are on. Without
// settings the answer is false, which leaves the rounding choice open to the user.
bool CKakeCalcDlg::autoUnitPrice() const
{
    return m_target.settings && m_target.settings->TATRFlg == 0;
}

// Builds one dialog for all kinds and places the parts by kind. A rate field, target name or
// target list that the kind lacks is not created, which is why later code tests those pointers.
// numberControls comes last because it looks the finished widgets up by name.
void CKakeCalcDlg::buildControls()
{
    const KindTexts& texts = textsOf(m_kind);
    const bool rounding = m_kind == RateKind::Rounding;
    auto* layout = new QVBoxLayout(this);

    // Source, rate and target.
    auto* top = new QGridLayout;
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("source"));
    for (int i = 0; i < 2; ++i)
        m_source->addItem(q(texts.items[i]));
    auto* sourceLabel = new QLabel(q(texts.sourceLabel), this);
    sourceLabel->setBuddy(m_source);
    top->addWidget(sourceLabel, 0, 0);
    top->addWidget(m_source, 1, 0);
    if (!rounding) {
        m_rate = new CEditCtrl(this);
        m_rate->setObjectName(QStringLiteral("rate"));
        m_rate->SetNumericInput(8, 3, 1, false, false);
        auto* rateLabel = new QLabel(q("掛率%(&P)"), this);
        rateLabel->setBuddy(m_rate);
        top->addWidget(rateLabel, 0, 1);
        top->addWidget(m_rate, 1, 1);
    }
    auto* targetLabel = new QLabel(q(texts.targetLabel), this);
    top->addWidget(targetLabel, 0, 2);
    // A profit rate converts between the two prices, so its target is the opposite of the source
    // and appears as a fixed name. The other kinds offer a target list, and a rate may then use
    // the same item as source and target.
    if (m_kind == RateKind::Profit) {
        m_targetName = new QLineEdit(this);
        m_targetName->setObjectName(QStringLiteral("targetName"));
        m_targetName->setReadOnly(true);
        top->addWidget(m_targetName, 1, 2);
        targetLabel->setBuddy(m_targetName);
        connect(m_source, &QComboBox::currentIndexChanged, this, [this] { onSourceChanged(); });
    } else {
        m_targetList = new QComboBox(this);
        m_targetList->setObjectName(QStringLiteral("target"));
        if (rounding)
            for (const char* item : {"見積", "原価", "見積･原価"})
                m_targetList->addItem(q(item));
        else
            for (int i = 0; i < 2; ++i)
                m_targetList->addItem(q(texts.items[i]));
        top->addWidget(m_targetList, 1, 2);
        targetLabel->setBuddy(m_targetList);
    }
    layout->addLayout(top);

    // Range.
    auto* rangeBox = new QGroupBox(q(rounding ? "丸め処理範囲" : "計算範囲"), this);
    auto* rangeLayout = new QHBoxLayout(rangeBox);
    m_range = new QButtonGroup(this);
    rangeLayout->addWidget(radio(m_range, "全部(&A)", 0, "rangeAll", rangeBox));
    rangeLayout->addWidget(radio(m_range, "選択行(&L)", 1, "rangeSelected", rangeBox));
    layout->addWidget(rangeBox);

    // Rounding choice, digit and mode.
    auto* roundBox = new QGroupBox(q("丸め処理設定"), this);
    auto* roundLayout = new QVBoxLayout(roundBox);
    m_rounding = new QButtonGroup(this);
    // The ids differ by kind: for rounding 0 is automatic and 1 a chosen digit; for the rates 0 is
    // none, 1 automatic and 2 a chosen digit. enableKetaControls, OnInitDialog and the saved
    // marumeFlag depend on these numbers.
    if (rounding) {
        roundLayout->addWidget(radio(m_rounding, "自動丸め設定使用(&U)", 0, "roundAuto", roundBox));
        roundLayout->addWidget(radio(m_rounding, "丸め桁指定(&M)", 1, "roundDigit", roundBox));
    } else {
        roundLayout->addWidget(radio(m_rounding, "丸め処理しない(&N)", 0, "roundNone", roundBox));
        QRadioButton* automatic = radio(m_rounding, "自動丸め使用(&U)", 1, "roundAuto", roundBox);
        roundLayout->addWidget(automatic);
        automatic->setVisible(m_kind == RateKind::Profit);
        roundLayout->addWidget(radio(m_rounding, "丸め桁指定(&M)", 2, "roundDigit", roundBox));
    }
    connect(m_rounding, &QButtonGroup::idClicked, this, [this] { enableKetaControls(); });
    auto* ketaBox = new QGroupBox(q("丸め桁処理"), this);
    m_ketaGroup = ketaBox;
    auto* ketaLayout = new QGridLayout(ketaBox);
    m_keta = new QComboBox(ketaBox);
    m_keta->setObjectName(QStringLiteral("keta"));
    // Filled in table order, since GetCalcParam uses the selected index to look the digit value up
    // in the same table.
    for (const MarumeKetaEntry& entry : kMarumeKetaList)
        m_keta->addItem(q(entry.label));
    m_syori = new QComboBox(ketaBox);
    m_syori->setObjectName(QStringLiteral("syori"));
    for (const char* mode : kMarumeSyoriList)
        m_syori->addItem(q(mode));
    auto* ketaLabel = new QLabel(q("丸め桁(&K)"), ketaBox);
    ketaLabel->setBuddy(m_keta);
    ketaLayout->addWidget(ketaLabel, 0, 0);
    ketaLayout->addWidget(m_keta, 0, 1);
    auto* syoriLabel = new QLabel(q("処理(&S)"), ketaBox);
    syoriLabel->setBuddy(m_syori);
    ketaLayout->addWidget(syoriLabel, 1, 0);
    ketaLayout->addWidget(m_syori, 1, 1);

    // The detail area.
    m_detail = new QWidget(this);
    m_detail->setObjectName(QStringLiteral("detailArea"));
    auto* detailLayout = new QVBoxLayout(m_detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    auto* kubunRow = new QHBoxLayout;
    m_kubun = new QComboBox(m_detail);
    m_kubun->setObjectName(QStringLiteral("kubun"));
    m_kubun->setEditable(true);
    m_kubun->addItems({q(kKubunAllText), q(kKubunBlankText), QString()});
    auto* kubunLabel = new QLabel(q("計算区分(&B)"), m_detail);
    kubunLabel->setBuddy(m_kubun);
    kubunRow->addWidget(kubunLabel);
    kubunRow->addWidget(m_kubun, 1);
    detailLayout->addLayout(kubunRow);
    m_lower = new QCheckBox(q(rounding ? "下の階層も丸める(&W)" : "下の階層も計算(&W)"), m_detail);
    m_lower->setObjectName(QStringLiteral("lowerCalc"));
    detailLayout->addWidget(m_lower);
    // Adding a box to the layout of m_detail also makes it a child of that area, so hiding the
    // area hides the box. For the rates the rounding settings fold away; for rounding they stay
    // visible, and the results and trial button fold away instead.
    if (rounding) {
        layout->addWidget(roundBox);
        layout->addWidget(ketaBox);
    } else {
        detailLayout->addWidget(roundBox);
        detailLayout->addWidget(ketaBox);
    }

    // Trial results.
    auto* results = new QGroupBox(q(rounding ? "仮丸め処理結果" : "試算結果"), this);
    results->setObjectName(QStringLiteral("results"));
    auto* resultLayout = new QGridLayout(results);
    const char* labels[4] = {"見積小計金額", "原価小計金額", "見積合計金額", "原価合計金額"};
    const char* names[4] = {"listEstimate", "listCost", "totalEstimate", "totalCost"};
    for (int i = 0; i < 4; ++i) {
        m_results[i] = new QLineEdit(results);
        m_results[i]->setObjectName(q(names[i]));
        m_results[i]->setReadOnly(true);
        m_results[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        resultLayout->addWidget(new QLabel(q(labels[i]), results), i, 0);
        resultLayout->addWidget(m_results[i], i, 1);
        if (!rounding)
            resultLayout->addWidget(new QLabel(q("円"), results), i, 2);
    }
    m_trial = new QPushButton(q(rounding ? "仮丸め処理" : "試算処理"), this);
    m_trial->setObjectName(QStringLiteral("trial"));
    if (rounding) {
        detailLayout->addWidget(results);
        detailLayout->addWidget(m_trial);
    }
    layout->addWidget(m_detail);
    if (!rounding)
        layout->addWidget(results);

    auto* buttons = new QHBoxLayout;
    m_detailButton = new QPushButton(q("詳細設定"), this);
    m_detailButton->setObjectName(QStringLiteral("detail"));
    m_run = new QPushButton(q("計算処理"), this);
    m_run->setObjectName(QStringLiteral("run"));
    m_setDefault = new QPushButton(q("標準に設定"), this);
    m_setDefault->setObjectName(QStringLiteral("setDefault"));
    auto* cancel = new QPushButton(q("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(m_detailButton);
    if (!rounding)
        buttons->addWidget(m_trial);
    buttons->addWidget(m_run);
    buttons->addWidget(m_setDefault);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    (rounding ? m_run : m_trial)->setDefault(true);

    connect(m_detailButton, &QPushButton::clicked, this, [this] { ShowDetail(!m_detailShown); });
    connect(m_trial, &QPushButton::clicked, this, [this] { OnTrial(); });
    connect(m_run, &QPushButton::clicked, this, [this] { OnRun(); });
    connect(m_setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    numberControls();
}

void CKakeCalcDlg::numberControls()
{
    // The control numbers of the three dialog resources (profit rate, unit-price and quantity rate,
    // rounding): the main window's control help and tests find the controls by them.
    struct Number
    {
        const char* name;
        int profit, rate, rounding;
    };
    static const Number numbers[] = {{"source", 1123, 1683, 1739},     {"rate", 1122, 1684, 0},
                                     {"targetName", 1019, 0, 0},       {"target", 0, 1685, 1740},
                                     {"rangeAll", 1128, 1128, 1741},   {"rangeSelected", 1450, 1450, 1742},
                                     {"roundNone", 1111, 1111, 0},     {"roundAuto", 1445, 1445, 1746},
                                     {"roundDigit", 1109, 1109, 1747}, {"keta", 1134, 1134, 1134},
                                     {"syori", 1112, 1112, 1112},      {"kubun", 1130, 1130, 1744},
                                     {"lowerCalc", 1113, 1113, 1745},  {"listEstimate", 1447, 1447, 1748},
                                     {"listCost", 1124, 1124, 1749},   {"totalEstimate", 1448, 1448, 1750},
                                     {"totalCost", 1126, 1126, 1751},  {"trial", 1103, 1103, 1752},
                                     {"run", 1737, 1634, 1753},        {"setDefault", 1140, 1738, 1754},
                                     {"detail", 1139, 1139, 1139},     {"cancel", 2, 2, 2}};
    // Zero means the kind has no such control, and a name that is not found is skipped. For
    // example, "run" becomes 1737 for a profit rate, 1634 for both the unit-price and the quantity
    // rate, and 1753 for rounding.
    for (const Number& n : numbers) {
        const int id = m_kind == RateKind::Profit     ? n.profit
                       : m_kind == RateKind::Rounding ? n.rounding
                                                      : n.rate;
        if (QWidget* w = id ? findChild<QWidget*>(q(n.name)) : nullptr)
            dialogs::setControlId(w, id);
    }
}

// Works in steps that may override each other: first the stored profile, then the limits set by
// owner and selection, then the rounding choice. The profile's lower-level check mark and rounding
// choice can therefore be replaced further down.
bool CKakeCalcDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    const bool rounding = m_kind == RateKind::Rounding;
    const bool automatic = autoUnitPrice();
    const RateProfile p = LoadRateProfile(m_profile, m_kind, automatic);
    if (m_rate)
        m_rate->SetText(p.rate);
    m_source->setCurrentIndex(rounding && m_target.master ? 1 : p.source);
    if (m_targetList)
        m_targetList->setCurrentIndex(p.target);
    // Called directly because setCurrentIndex sends no signal when the index is already current.
    // The list starts at 0, so a stored source of 0 would otherwise leave the target name empty.
    onSourceChanged();
    m_keta->setCurrentIndex(p.marumeKetaIndex);
    m_syori->setCurrentIndex(p.marumeSyori);
    m_lower->setChecked(p.lowerCalc == 1);

    // The range by owner.
    std::string mark;
    QAbstractButton* all = m_range->button(0);
    QAbstractButton* selected = m_range->button(1);
    // Marked work types in the tree fix the range to the selection, lock the lower-level box and
    // disable the two subtotal boxes, which OnTrial then skips. A profit rate keeps the stored
    // lower-level check mark; the other kinds clear it. With selected lines in a detail view both
    // ranges stay open, and with no selection only 全部 does.
    if (m_target.treeOwner && m_target.selection) {
        m_range->button(1)->setChecked(true);
        all->setEnabled(false);
        if (m_kind != RateKind::Profit)
            m_lower->setChecked(false);
        m_lower->setEnabled(false);
        m_results[0]->setEnabled(false);
        m_results[1]->setEnabled(false);
        mark = "．．．";
    } else if (!m_target.treeOwner && m_target.selection) {
        selected->setChecked(true);
    } else {
        all->setChecked(true);
        selected->setEnabled(false);
    }
    setWindowTitle(q(textsOf(m_kind).prefix) + QString::fromStdString(mark + m_target.title));
    m_kubun->setCurrentText(QString::fromStdString(KubunToDisplay(p.kubun)));

    // The rounding choice: the automatic rules when the estimate uses them for unit prices.
    const int automaticId = rounding ? 0 : 1;
    // If the estimate rounds unit prices automatically, the stored choice is ignored and only the
    // automatic button stays enabled. setChecked does not send idClicked, so the digit controls
    // follow this choice only through ShowDetail at the end.
    m_rounding->button(automatic ? automaticId : p.marumeFlag)->setChecked(true);
    for (QAbstractButton* button : m_rounding->buttons())
        button->setEnabled(!automatic || m_rounding->id(button) == automaticId);

    // In a master neither a trial nor its result boxes are available, while the run button stays
    // enabled.
    if (m_target.master) {
        m_trial->setEnabled(false);
        for (QLineEdit* box : m_results)
            box->setEnabled(false);
    }
    applyTips();
    ShowDetail(p.showExSet == 1);
    return true;
}

void CKakeCalcDlg::applyTips()
{
    if (!m_target.showTips)
        return;
    setToolTip(q(textsOf(m_kind).tip));
    m_source->setToolTip(
        q("掛率計算の元になる単価を選択します。\n・原価単価から見積単価を算出する場合は「原価単価」を、"
          "見積単価から原価単価を算出する場合は「見積単価」を選択します。"));
    if (m_rate)
        m_rate->setToolTip(q(
            m_kind == RateKind::Profit
                ? "利益率を％で０以上１００未満の数値を入力します。\n・利益を１０％で計算する時は「１０」を、"
                  "２０％にする時は「２０」を入力します。"
                : "掛率を％で入力します。"));
    if (m_targetName)
        m_targetName->setToolTip(q("掛率計算先になる単価名が表示されます"));
    m_range->button(0)->setToolTip(
        q("全部の行を計算します\n※行を選択しているときは「選択行」も選択できます"));
    m_range->button(1)->setToolTip(q("行を選択しているときは「全部」又は「選択行」が選択できます\n「選択行」"
                                     "を選択すると選択された行が計算対象になります。\n"
                                     "「全部」を選択すると工種内の全行が計算対象になります。"));
    m_detailButton->setToolTip(q("詳細設定の表示、非表示を切り替えます。"));
    const char* resultTips[4] = {
        "試算処理後の見積小計金額が表示されます", "試算処理後の原価小計金額が表示されます",
        "試算処理後の見積合計金額が表示されます", "試算処理後の原価合計金額が表示されます"};
    for (int i = 0; i < 4; ++i)
        m_results[i]->setToolTip(q(resultTips[i]));
    m_kubun->setToolTip(q("掛率計算する掛率行区分を選択又は入力します。\n掛率計算フラグ入力欄に設定された文字"
                          "と同じ文字を入力して"
                          "計算すると、その行だけを計算します。"));
    m_lower->setToolTip(
        q("計算対象行の中で下層の細目を持つ行が有る時に、下の細目も計算するかしないかを設定します。\n"
          "・チェックされてない時は下層の細目を持つ行は計算対象外になり計算されません。"));
    m_keta->setToolTip(q("丸め桁指定選択時の丸め桁を選択します"));
    m_syori->setToolTip(q("丸め桁指定選択時の丸め処理を選択します"));
    m_setDefault->setToolTip(q("現在の掛率設定を標準設定として保存します"));
    m_trial->setToolTip(q("仮計算をして試算結果にそれぞれの金額を表示します"));
    m_run->setToolTip(q("掛率計算をして金額を更新して計算処理を終了します。"));
}

// Index 1 is 原価単価, so the target becomes 見積単価; index 0 gives the reverse. GetCalcParam derives
// m_Target by the same rule, and the two must change together.
void CKakeCalcDlg::onSourceChanged()
{
    if (m_targetName)
        m_targetName->setText(q(m_source->currentIndex() != 0 ? "見積単価" : "原価単価"));
}

// Disabled lists keep their values, and GetCalcParam still copies them, so m_RoundSelect is what
// tells whether the user asked for a fixed digit.
void CKakeCalcDlg::enableKetaControls()
{
    const int digitId = m_kind == RateKind::Rounding ? 1 : 2;
    const bool on = m_rounding->checkedId() == digitId;
    m_ketaGroup->setEnabled(on);
    m_keta->setEnabled(on);
    m_syori->setEnabled(on);
}

// Hiding the area changes only the view: GetCalcParam reads the controls in it whether they are
// visible or not. The size is adjusted last so that it fits the new visibility.
void CKakeCalcDlg::ShowDetail(bool show)
{
    m_detailShown = show;
    m_detail->setVisible(show);
    enableKetaControls();
    adjustSize();
}

// checkedId() is -1 while no button is checked. That counts as 0, which is automatic for rounding
// and no rounding for the rates.
int CKakeCalcDlg::roundingOption() const
{
    return std::max(0, m_rounding->checkedId());
}

// Returns false and leaves *param untouched when the digit or mode list has no selection, because
// index -1 would read outside kMarumeKetaList. The rate is copied as typed; callers run checkRate
// themselves.
bool CKakeCalcDlg::GetCalcParam(KakeCalcParam* param)
{
    if (m_keta->currentIndex() < 0 || m_syori->currentIndex() < 0)
        return false;
    KakeCalcParam p;
    p.m_Source = m_source->currentIndex();
    p.m_Target = m_targetList ? m_targetList->currentIndex() : (p.m_Source == 0 ? 1 : 0);
    p.m_Rate = m_rate ? m_rate->GetText() : std::string();
    p.m_RangeFlag = m_range->checkedId() == 1 ? 1 : 0;
    p.m_LowerFlag = m_lower->isChecked() ? 1 : 0;
    p.m_RoundSelect = roundingOption();
    p.m_Digit = kMarumeKetaList[static_cast<std::size_t>(m_keta->currentIndex())].value;
    p.m_Mode = m_syori->currentIndex();
    // A tree passes -1 for both ends. A detail view passes a range whose end is never below its
    // start: 3 and 7 give 3 to 7, but 5 and 2 give 5 to 5. The range is filled in even when 全部 is
    // chosen; m_RangeFlag tells the two cases apart.
    if (m_target.treeOwner) {
        p.m_First = -1;
        p.m_Last = -1;
    } else {
        p.m_First = m_target.startOrder;
        p.m_Last = std::max(m_target.startOrder, m_target.endOrder);
    }
    p.m_Categories = KubunFromDisplay(m_kubun->currentText().toStdString());
    *param = p;
    return true;
}

// Only the profit rate is limited. By the formula in its tooltip, a cost of 800 at 20% gives 800 ×
// 100 ÷ (100 - 20) = 1000, and a rate of 100 would make the divisor 0. So 99.999 passes and 100 is
// refused. An empty field passes as 0, since strtod returns 0 when it finds no number.
bool CKakeCalcDlg::checkRate()
{
    if (m_kind != RateKind::Profit)
        return true;
    const std::string text = m_rate->GetText();
    char* end = nullptr;
    const double rate = std::strtod(text.c_str(), &end);
    if (rate >= 0 && rate < 100)
        return true;
    m_prompter.MessageBox("掛率値が不正です。0以上 100未満の掛率を入力してください。", "利益率掛率計算",
                          framework::MB_OK | framework::MB_ICONERROR);
    // With the dialog as context object, the delayed call is dropped if the dialog is destroyed
    // within the 100 ms.
    QTimer::singleShot(100, this, [this] { m_rate->setFocus(); });
    return false;
}

std::string CKakeCalcDlg::formatAmount(const platform::Currency& value) const
{
    // A target without settings gets a fixed digit record, so that amounts can still be formatted.
    const settings::DigitSpec spec =
        m_target.settings ? m_target.settings->Kingaku : settings::DigitSpec{13, 0, 1};
    return FormatNumber(CurrencyToText(value), -1, spec.MKeta, settings::RoundingThreshold(spec.Marume),
                        kFormatSeparators);
}

// The result boxes change only when the driver succeeds; a failed trial leaves the earlier amounts
// in place. m_param is filled before the rate is checked, so after a refused rate it already holds
// the new values.
void CKakeCalcDlg::OnTrial()
{
    if (!m_target.driver)
        return;
    if (!GetCalcParam(&m_param) || !checkRate())
        return;
    AmountDelta amounts;
    if (!m_target.driver(m_param, false, &amounts))
        return;
    if (!(m_target.treeOwner && m_target.selection)) {
        m_results[0]->setText(QString::fromStdString(formatAmount(amounts.m_new1)));
        m_results[1]->setText(QString::fromStdString(formatAmount(amounts.m_new2)));
    }
    m_results[2]->setText(QString::fromStdString(formatAmount(amounts.m_old1)));
    m_results[3]->setText(QString::fromStdString(formatAmount(amounts.m_old2)));
}

// The dialog stays open if the user declines, the controls give no valid job or the driver fails.
// markModified is optional and is called only after the driver has succeeded, before the dialog
// closes.
void CKakeCalcDlg::OnRun()
{
    if (m_prompter.MessageBox(textsOf(m_kind).question, textsOf(m_kind).caption,
                              framework::MB_OKCANCEL | framework::MB_ICONWARNING) != framework::IDOK)
        return;
    if (!m_target.driver)
        return;
    if (!GetCalcParam(&m_param) || !checkRate())
        return;
    AmountDelta amounts;
    if (!m_target.driver(m_param, true, &amounts))
        return; // rolled back and reported: the file is unmodified, the user may correct the job
    if (m_target.markModified)
        m_target.markModified();
    accept();
}

// The rate is checked before the question, so the user is not asked to confirm a value that would
// be refused. The job goes into a local p, leaving m_param from an earlier trial unchanged.
void CKakeCalcDlg::OnSetDefault()
{
    if (!checkRate())
        return;
    if (m_prompter.MessageBox("現在の設定を標準設定として登録します。", "標準設定",
                              framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    KakeCalcParam p;
    if (!GetCalcParam(&p))
        return;
    RateProfile values;
    // Rounding has no rate field and so saves "0" here, as does a rate field left empty.
    values.rate = p.m_Rate.empty() ? "0" : p.m_Rate;
    values.source = p.m_Source;
    values.target = p.m_Target;
    values.kubun = m_kind == RateKind::Rounding ? m_kubun->currentText().toStdString() : p.m_Categories;
    values.lowerCalc = p.m_LowerFlag;
    values.marumeFlag = p.m_RoundSelect;
    // The profile keeps the list index, not the digit value in p.m_Digit, because OnInitDialog
    // passes it straight to setCurrentIndex. Reordering kMarumeKetaList would change what saved
    // profiles mean.
    values.marumeKetaIndex = m_keta->currentIndex();
    values.marumeSyori = p.m_Mode;
    // Whether the detail area opens next time is saved only here; toggling it or closing the
    // dialog does not store it.
    values.showExSet = m_detailShown ? 1 : 0;
    SaveRateProfile(m_profile, m_kind, values);
}

} // namespace tools
