/*
 * Lets the user attach a rate setting to rows of an estimate and either preview the resulting
 * amounts or apply them. The rows in m_rows are the shared state: buildRows loads them, the panel
 * is read into a KakeCalcParam that applySettings copies onto chosen rows, and drawRow renders a
 * row from m_rows whenever it changes. OnTrial and OnRunAndClose pass the same rows and line set
 * to RunSimulation and differ in the apply flag. OnInitDialog has to run before either, since it
 * opens the line set they need. Column numbers in the code are those of the full twelve-column
 * table; a master file drops columns 1 to 4, and m_offset shifts the rest.
 */
#include "tools/KakeSimDlg.h"

#include "data/CurrencyHelpers.h"
#include "data/EstItemSet.h"
#include "framework/core/Prompter.h"
#include "platform/currency/NumberText.h"
#include "platform/registry/Profile.h"
#include "platform/text/Format.h"
#include "settings/RoundingMode.h"
#include "settings/SysSetData.h"
#include "tools/ControlNumbers.h"
#include "tools/model/RateCalcTexts.h"
#include "widgets/MSFlexGrid.h"
#include "widgets/edit/EditCtrl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace tools {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

constexpr const char* kSection = "DEFPARA";
constexpr int kColumns = 12;
constexpr int kLeastRowsShown = 8; // the grid's rows a window of any size shows
// The index here is the estimate column number used throughout: 1 to 4 are amounts, 5 to 11 show
// the row's setting. It also forms the profile key of the column's width, so reordering the
// entries would mix up stored widths.
const char* const kHeaders[kColumns] = {"名    称",     "見積金額", "原価金額", "試算見積金額",
                                        "試算原価金額", "計算元",   "掛率",     "計算先",
                                        "丸め処理",     "丸め桁",   "処理　",   "区分"};
// The three label tables are indexed directly by the values kept in KakeCalcParam, so their order
// is tied to the stored numbers: a m_RoundSelect of 2 shows 桁指定.
const char* const kSideLabels[3] = {"見積", "原価", "対象外"};
const char* const kRoundLabels[3] = {"無し", "自動丸め", "桁指定"};
const char* const kModeLabels[3] = {"切捨て", "4捨5入", "切上げ"};

// A value outside 0 to 2 gives an empty cell instead of reading past the table.
const char* labelOf(const char* const (&labels)[3], int value)
{
    return value >= 0 && value <= 2 ? labels[value] : "";
}

} // namespace

CKakeSimDlg::CKakeSimDlg(SimulationMode mode, framework::Prompter& prompter, platform::Profile& profile,
                         KakeSimTarget target, QWidget* parent)
    : CDialogX(mode == SimulationMode::Profit ? 460 : 495, parent), m_mode(mode), m_prompter(prompter),
      m_profile(profile), m_target(std::move(target))
{
    setObjectName(QStringLiteral("KakeSimDlg"));
    // Must be set before buildControls, which takes the column count and the headers from it. With
    // 4, estimate column 5 becomes grid column 1.
    m_offset = m_target.master ? 4 : 0;
    buildControls();
    // The names are the object names given in buildControls, so the controls have to exist by now
    // and a renamed control must be renamed here too.
    NumberControls(this, {{"source", 1123},
                          {"rate", 1122},
                          {"target", 1121},
                          {"targetName", 1301},
                          {"kubun", 1130},
                          {"keta", 1134},
                          {"syori", 1112},
                          {"grid", 1295},
                          {"trial", 1298},
                          {"run", 1300},
                          {"cancel", 2}});
}

// Defined here, where CEstItemSet is a complete type; the header just forward-declares it, and the
// unique_ptr member needs the full type to delete it.
CKakeSimDlg::~CKakeSimDlg() = default;

// Creates the controls and their connections without loading any setting; the values come later
// from OnInitDialog.
void CKakeSimDlg::buildControls()
{
    const bool profit = m_mode == SimulationMode::Profit;
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QGroupBox(QStringLiteral("　掛率設定"), this);
    auto* grid = new QGridLayout(panel);
    m_source = new QComboBox(panel);
    m_source->setObjectName(QStringLiteral("source"));
    m_source->addItems({QStringLiteral("見積単価"), QStringLiteral("原価単価")});
    m_rate = new CEditCtrl(panel);
    m_rate->setObjectName(QStringLiteral("rate"));
    m_rate->SetNumericInput(8, 3, 1, false, true);
    m_targetList = new QComboBox(panel);
    m_targetList->setObjectName(QStringLiteral("target"));
    m_targetList->addItems({QStringLiteral("見積単価"), QStringLiteral("原価単価")});
    m_targetName = new QLineEdit(panel);
    m_targetName->setObjectName(QStringLiteral("targetName"));
    m_targetName->setReadOnly(true);
    // Both target fields exist in either mode. The profit mode shows the read-only name, while the
    // hidden list still carries the target index that readPanel reads.
    m_targetList->setVisible(!profit);
    m_targetName->setVisible(profit);
    const auto labelled = [&](const char* text, QWidget* field, int column) {
        auto* label = new QLabel(QString::fromUtf8(text), panel);
        label->setBuddy(field);
        grid->addWidget(label, 0, column);
        grid->addWidget(field, 1, column);
    };
    labelled("計算元単価(&Z)", m_source, 0);
    labelled("掛率%(&P)", m_rate, 1);
    // The field that is not in use gets no grid cell, so the label's shortcut leads to the visible
    // one.
    labelled("計算先単価(&R)", profit ? static_cast<QWidget*>(m_targetName) : m_targetList, 2);
    m_kubun = new QComboBox(panel);
    m_kubun->setObjectName(QStringLiteral("kubun"));
    m_kubun->setEditable(true);
    m_kubun->addItems({QString::fromUtf8(kKubunAllText), QString::fromUtf8(kKubunBlankText)});
    if (profit)
        m_kubun->addItem(QString());
    labelled("計算区分(&B)", m_kubun, 3);

    auto* roundBox = new QGroupBox(QStringLiteral("丸め処理設定"), panel);
    auto* roundLayout = new QHBoxLayout(roundBox);
    m_rounding = new QButtonGroup(this);
    const char* options[3] = {"丸め処理しない(&N)", "自動丸め使用(&U)", "丸め桁指定(&M)"};
    const char* names[3] = {"roundNone", "roundAuto", "roundDigit"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(options[i]), roundBox);
        button->setObjectName(QString::fromUtf8(names[i]));
        m_rounding->addButton(button, i);
        roundLayout->addWidget(button);
    }
    // idClicked reports user clicks, not a setChecked from code, which is why OnInitDialog calls
    // enableKetaControls itself after choosing the button.
    connect(m_rounding, &QButtonGroup::idClicked, this, [this] { enableKetaControls(); });
    grid->addWidget(roundBox, 2, 0, 1, 2);
    auto* ketaBox = new QGroupBox(QStringLiteral("丸め桁指定"), panel);
    m_ketaGroup = ketaBox;
    auto* ketaLayout = new QHBoxLayout(ketaBox);
    m_keta = new QComboBox(ketaBox);
    m_keta->setObjectName(QStringLiteral("keta"));
    // The unit-price mode offers the first six digits of the list. Because the entries keep the
    // list's order, a combo index can be used directly as an index into kMarumeKetaList, as
    // readPanel does.
    const std::size_t entries = profit ? kMarumeKetaList.size() : 6;
    for (std::size_t i = 0; i < entries; ++i)
        m_keta->addItem(QString::fromUtf8(kMarumeKetaList[i].label));
    m_syori = new QComboBox(ketaBox);
    m_syori->setObjectName(QStringLiteral("syori"));
    for (const char* mode : kMarumeSyoriList)
        m_syori->addItem(QString::fromUtf8(mode));
    for (const auto& [text, field] : {std::pair("丸め桁(&K)", m_keta), std::pair("処理(&S)", m_syori)}) {
        auto* label = new QLabel(QString::fromUtf8(text), ketaBox);
        label->setBuddy(field);
        ketaLayout->addWidget(label);
        ketaLayout->addWidget(field);
    }
    grid->addWidget(ketaBox, 2, 2, 1, 2);

    auto* setRow = new QHBoxLayout;
    const char* setTexts[4] = {"設定(&1)", "全行設定(&2)", "設定取消(&3)", "標準に設定"};
    const char* setNames[4] = {"setRows", "setAllRows", "cancelSettings", "setDefault"};
    QPushButton* setButtons[4];
    for (int i = 0; i < 4; ++i) {
        setButtons[i] = new QPushButton(QString::fromUtf8(setTexts[i]), panel);
        setButtons[i]->setObjectName(QString::fromUtf8(setNames[i]));
        setRow->addWidget(setButtons[i]);
    }
    grid->addLayout(setRow, 3, 0, 1, 4);
    connect(setButtons[0], &QPushButton::clicked, this, [this] { OnSetRows(); });
    connect(setButtons[1], &QPushButton::clicked, this, [this] { OnSetAllRows(); });
    connect(setButtons[2], &QPushButton::clicked, this, [this] { OnCancelSettings(); });
    connect(setButtons[3], &QPushButton::clicked, this, [this] { OnSetDefault(); });
    layout->addWidget(panel);

    auto* gridLabel = new QLabel(QStringLiteral("設定表(&G)"), this);
    layout->addWidget(gridLabel);
    m_grid = new CMSFlexGrid(this);
    gridLabel->setBuddy(m_grid);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumnCount(kColumns - m_offset);
    QStringList headers;
    // Keeps the name and whatever lies beyond the offset. For a master that is column 0 and
    // columns 5 to 11, eight headers, matching the column count 12 - 4 set above.
    for (int c = 0; c < kColumns; ++c)
        if (c == 0 || c > m_offset)
            headers << QString::fromUtf8(kHeaders[c]);
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // However small the window was left, the grid shows a few rows under its header.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             kLeastRowsShown * m_grid->verticalHeader()->defaultSectionSize() +
                             m_grid->horizontalScrollBar()->sizeHint().height() + 2 * m_grid->frameWidth());
    layout->addWidget(m_grid, 1);
    // The grid's menu: every row chosen (as Ctrl+A does), for 設定 or 設定取消 on all of them.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the viewport's coordinates, so it is mapped from the viewport;
    // mapping from the grid would shift the menu by the header's height.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* all = menu.addAction(QStringLiteral("すべての行を選択(&A)"));
        all->setData(ID_SELECT_ALL_ROWS);
        connect(all, &QAction::triggered, this, [this] { OnSelectAllRows(); });
        menu.exec(m_grid->viewport()->mapToGlobal(pos));
    });

    auto* buttons = new QHBoxLayout;
    m_trial = new QPushButton(QStringLiteral("試算処理(&C)"), this);
    m_trial->setObjectName(QStringLiteral("trial"));
    // A master has no amount columns to show a trial in; OnTrial refuses a master as well.
    m_trial->setVisible(!m_target.master);
    auto* run = new QPushButton(QStringLiteral("計算後終了"), this);
    run->setObjectName(QStringLiteral("run"));
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addStretch(1);
    buttons->addWidget(m_trial);
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_trial, &QPushButton::clicked, this, [this] { OnTrial(); });
    connect(run, &QPushButton::clicked, this, [this] { OnRunAndClose(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // In the profit mode the target is the opposite side of the source: choosing index 1 (原価単価)
    // names 見積単価 and sets the hidden list to 0. Without the second step readPanel would return a
    // stale target.
    connect(m_source, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_mode != SimulationMode::Profit)
            return;
        m_targetName->setText(index == 1 ? QStringLiteral("見積単価") : QStringLiteral("原価単価"));
        m_targetList->setCurrentIndex(index == 1 ? 0 : 1);
    });
    if (m_target.showTips)
        setToolTip(
            m_mode == SimulationMode::Profit
                ? QStringLiteral("見積書全体を工種毎に掛率設定を行い下記の計算式で金額計算のシミュレーション"
                                 "を行います。")
                : QStringLiteral(
                      "見積書全体を工種毎に単価掛率の設定を行い金額計算のシミュレーションを行います。"));
}

// Builds the setting that rows start with and that OnCancelSettings returns them to, read afresh
// from the profile so that a default just stored by OnSetDefault takes effect at once.
KakeCalcParam CKakeSimDlg::standard() const
{
    const RateProfile p = LoadRateProfile(m_profile, profileKind());
    KakeCalcParam param;
    param.m_Source = p.source;
    // A missing entry counts as 0 and any nonzero number as 1.
    param.m_Target = m_profile.GetProfileInt(RateProfileSection(profileKind()), "TARGET", 0) != 0 ? 1 : 0;
    param.m_Rate = p.rate;
    param.m_Categories = p.kubun;
    param.m_RoundSelect = p.marumeFlag;
    // The profile holds the digit as a list position, while the parameter needs the value at that
    // position.
    param.m_Digit = kMarumeKetaList[static_cast<std::size_t>(p.marumeKetaIndex)].value;
    param.m_Mode = p.marumeSyori;
    return param;
}

std::string CKakeSimDlg::amountText(const platform::Currency& value) const
{
    // Digits and rounding follow the estimate's own amount format; the fallback applies when the
    // owner gave no settings.
    const settings::DigitSpec spec =
        m_target.settings ? m_target.settings->Kingaku : settings::DigitSpec{13, 0, 1};
    return "¥" + FormatNumber(CurrencyToText(value), -1, spec.MKeta, settings::RoundingThreshold(spec.Marume),
                              kFormatSeparators);
}

// The order matters here: the line set is opened first, the heading and the rows are read from it,
// and the panel then takes its values from the first row.
bool CKakeSimDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    // Without both records and engine no line set is made. The grid then stays empty, and OnTrial
    // and OnRunAndClose stop at their checks of m_set.
    if (m_target.records && m_target.engine) {
        m_set = std::make_unique<CEstItemSet>(*m_target.records);
        m_set->SetDefaultDBName(m_target.workPath);
        // The sort has to be in place before Open, as it decides the order in which the lines are
        // fetched.
        m_set->m_strSort = "[UpperID],[Order1],[Order2]";
        m_set->Open();
    }
    // The open file's own heading is preferred, and the settings' code and name serve when there
    // is no database. The heading is needed before buildRows, which writes it into the estimate's
    // row.
    if (m_set && m_set->database())
        m_heading = LoadEstimateHeading(*m_set->database());
    else if (m_target.settings)
        m_heading = {m_target.settings->Code, m_target.settings->Name};
    setWindowTitle(q(platform::Format(m_mode == SimulationMode::Profit ? "利益率掛率シミュレート[%s]%s"
                                                                       : "単価掛率シミュレート[%s]%s",
                                      m_heading.code.c_str(), m_heading.name.c_str())));
    buildRows();

    // The panel from the first row's setting.
    const KakeCalcParam first = m_rows.empty() ? standard() : m_rows.front().param;
    // The list has two entries, so a stored value other than 0, including the 2 labelled 対象外 in
    // the grid, selects the second one.
    m_source->setCurrentIndex(first.m_Source == 0 ? 0 : 1);
    m_targetList->setCurrentIndex(first.m_Target == 0 ? 0 : 1);
    // Set explicitly because the combo's change signal does not fire when the index stays the
    // same: with source 0 the name would remain blank and the hidden target could stay on the
    // wrong side.
    if (m_mode == SimulationMode::Profit) {
        m_targetName->setText(first.m_Source == 1 ? QStringLiteral("見積単価") : QStringLiteral("原価単価"));
        m_targetList->setCurrentIndex(first.m_Source == 1 ? 0 : 1);
    }
    m_rate->SetText(first.m_Rate);
    m_kubun->setCurrentText(q(KubunToDisplay(first.m_Categories)));
    // The stored digit may lie beyond the six entries of the unit-price list, and an index past
    // the end would leave nothing selected, which readPanel rejects. Such a digit falls to the
    // last entry instead: index 7 becomes 5.
    m_keta->setCurrentIndex(std::min(FindMarumeKetaIndex(first.m_Digit), m_keta->count() - 1));
    m_syori->setCurrentIndex(ClampMarumeSyori(first.m_Mode));
    // With TATRFlg at 0 the estimate rounds automatically, so 自動丸め is checked and the other two
    // are locked. Settings already attached to rows are not changed by this.
    const bool automatic = m_target.settings && m_target.settings->TATRFlg == 0;
    // The clamp keeps the id within the group's three buttons; button() returns null for an
    // unknown id.
    m_rounding->button(automatic ? 1 : std::clamp(first.m_RoundSelect, 0, 2))->setChecked(true);
    m_rounding->button(0)->setEnabled(!automatic);
    m_rounding->button(2)->setEnabled(!automatic);
    enableKetaControls();

    // The window and the column widths as last left.
    if (m_profile.GetProfileInt(kSection, "CalcSimColm0", -1) != -1) {
        // A stored width for column 0 shows that widths were saved before. Without it the whole
        // block is skipped and the grid keeps its default widths.
        m_grid->setColumnWidth(0, m_profile.GetProfileInt(kSection, "CalcSimColm0", 50));
        // Keys use the estimate column number, not the grid position, so masters and estimates
        // share the widths of columns 5 to 11. CalcSimColm5 is applied to grid column 1 for a
        // master and to 5 otherwise.
        for (int c = m_offset + 1; c < kColumns; ++c)
            m_grid->setColumnWidth(column(c),
                                   m_profile.GetProfileInt(kSection, "CalcSimColm" + std::to_string(c), 50));
    }
    // The first time, the size the layout asks for (not the default size of a window never shown),
    // centred over the window as a dialog opens; a rectangle left smaller than the window's least size
    // grows to it.
    resize(sizeHint().expandedTo(minimumSizeHint()));
    // A left edge can be negative on a screen to the left of the main one, so -1 could not stand
    // for a missing entry.
    constexpr int kNotStored = std::numeric_limits<int>::min();
    if (m_profile.GetProfileInt(kSection, "TCalcSimDlg_left", kNotStored) == kNotStored)
        return true;
    // Taken after the resize above, so that an edge missing from the profile falls back to the
    // freshly computed size.
    const QRect frame = geometry();
    // Built from two corners because QRect's right and bottom are inclusive: left 100 and right
    // 899 give a width of 800, the same as when saved.
    QRect placed(QPoint(m_profile.GetProfileInt(kSection, "TCalcSimDlg_left", frame.left()),
                        m_profile.GetProfileInt(kSection, "TCalcSimDlg_top", frame.top())),
                 QPoint(m_profile.GetProfileInt(kSection, "TCalcSimDlg_right", frame.right()),
                        m_profile.GetProfileInt(kSection, "TCalcSimDlg_bottom", frame.bottom())));
    // A rectangle whose right or bottom lies before its left or top is ignored, and the layout's
    // size stays.
    if (placed.isValid()) {
        placed.setSize(placed.size().expandedTo(minimumSizeHint()));
        setGeometry(placed);
    }
    return true;
}

// Loads the rows and creates their cells. Columns 1 and 2, the current amounts, are filled here
// once; drawRow handles the columns that change.
void CKakeSimDlg::buildRows()
{
    m_rows.clear();
    if (m_set && m_set->database())
        m_rows = LoadSimulationRows(*m_set->database(), standard());
    m_grid->setRowCount(static_cast<int>(m_rows.size()));
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const SimulationRow& row = m_rows[static_cast<std::size_t>(i)];
        std::string text = row.name;
        // The level 0 row stands for the estimate itself and shows the heading instead of its own
        // name.
        if (row.level == 0)
            text = "[" + m_heading.code + "]" + m_heading.name;
        m_grid->setItem(
            i, 0,
            new QTableWidgetItem(q(std::string(static_cast<std::size_t>(row.level) * 2, ' ') + "･" + text)));
        // Every cell must exist before drawRow writes into it, since item() returns null for a
        // cell that was not set.
        for (int c = 1; c < kColumns - m_offset; ++c)
            m_grid->setItem(i, c, new QTableWidgetItem);
        if (!m_target.master) {
            m_grid->item(i, 1)->setText(q(amountText(row.amount1)));
            m_grid->item(i, 2)->setText(q(amountText(row.amount2)));
            for (int c : {3, 4})
                m_grid->item(i, c)->setBackground(QColor(0, 255, 255));
        }
        // Right-aligns the numbers: the amounts, the rate (6) and the digit (9). For a master the
        // first test fails from c = 1 on, as 1 - 1 + 4 is not below 4, and the rate is found at c
        // = 2.
        for (int c = 1; c < kColumns - m_offset; ++c)
            if (c - 1 + m_offset < 4 || c + m_offset == 6 || c + m_offset == 9)
                m_grid->item(i, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        drawRow(i);
    }
}

// Rewrites the changeable cells of one row from m_rows. Call it after any change to a row, because
// the grid does not follow the vector by itself.
void CKakeSimDlg::drawRow(int index)
{
    const SimulationRow& row = m_rows[static_cast<std::size_t>(index)];
    // Takes estimate column numbers and drops those a master does not have, so the code below
    // needs no separate case for it.
    const auto set = [&](int estimateColumn, const std::string& text) {
        if (estimateColumn > m_offset || estimateColumn == 0)
            m_grid->item(index, column(estimateColumn))->setText(q(text));
    };
    if (!m_target.master) {
        set(3, row.trial1.status() == platform::Currency::Status::Valid ? amountText(row.trial1) : "");
        set(4, row.trial2.status() == platform::Currency::Status::Valid ? amountText(row.trial2) : "");
    }
    // A row without a setting shows dashes in the rate column and blanks in the other setting
    // columns, even though its param still holds the standard values.
    if (row.simState & kSimNoSetting) {
        for (int c = 5; c < kColumns; ++c)
            set(c, c == 6 ? "-----" : "");
        return;
    }
    const KakeCalcParam& p = row.param;
    set(5, labelOf(kSideLabels, p.m_Source));
    set(6, p.m_Rate);
    set(7, labelOf(kSideLabels, p.m_Target));
    set(8, labelOf(kRoundLabels, p.m_RoundSelect));
    set(9, p.m_RoundSelect == 2 ? std::to_string(p.m_Digit) : "");
    set(10, p.m_RoundSelect == 2 ? labelOf(kModeLabels, p.m_Mode) : "");
    set(11, KubunToDisplay(p.m_Categories));
}

void CKakeSimDlg::enableKetaControls()
{
    const bool on = m_rounding->checkedId() == 2;
    m_ketaGroup->setEnabled(on);
}

// Returns false and leaves the record untouched when no digit or mode is selected. The caller has
// to run checkRate separately, as the rate is copied unchecked.
bool CKakeSimDlg::readPanel(KakeCalcParam* param)
{
    if (m_keta->currentIndex() < 0 || m_syori->currentIndex() < 0)
        return false;
    KakeCalcParam p;
    p.m_Source = m_source->currentIndex();
    p.m_Target = m_targetList->currentIndex();
    p.m_Rate = m_rate->GetText();
    // checkedId is -1 when no button is checked; that is taken as 0, no rounding.
    p.m_RoundSelect = std::max(0, m_rounding->checkedId());
    p.m_Digit = kMarumeKetaList[static_cast<std::size_t>(m_keta->currentIndex())].value;
    p.m_Mode = m_syori->currentIndex();
    p.m_Categories = KubunFromDisplay(m_kubun->currentText().toStdString());
    *param = p;
    return true;
}

// The limit applies to the profit mode alone: 99.999 passes and 100 is refused. An empty text
// reads as 0 and passes.
bool CKakeSimDlg::checkRate(const KakeCalcParam& param)
{
    if (m_mode != SimulationMode::Profit)
        return true;
    const double rate = std::strtod(param.m_Rate.c_str(), nullptr);
    if (rate >= 0 && rate < 100)
        return true;
    m_prompter.MessageBox("掛率値が不正です。0以上 100未満の掛率を入力してください。",
                          "利益率掛率シミュレート", framework::MB_OK | framework::MB_ICONERROR);
    // Puts the focus back on the rate shortly after the message box has closed. With the dialog as
    // context, the call is dropped if the dialog is gone by then.
    QTimer::singleShot(100, this, [this] { m_rate->setFocus(); });
    return false;
}

void CKakeSimDlg::selectedRows(int* first, int* last) const
{
    // Contiguous selection yields a single block, so its first range covers the whole selection.
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    // With nothing selected the current row is used, or row 0 when there is none. In an empty grid
    // that row does not exist, so callers check the bounds themselves.
    if (ranges.isEmpty()) {
        *first = *last = std::max(0, m_grid->currentRow());
        return;
    }
    *first = ranges.front().topRow();
    *last = ranges.front().bottomRow();
}

// Copies the panel's setting onto rows first to last, inclusive. An incomplete panel or a refused
// rate changes no row.
void CKakeSimDlg::applySettings(int first, int last)
{
    KakeCalcParam p;
    if (!readPanel(&p) || !checkRate(p) || m_rows.empty())
        return;
    // The empty case has been left above; with no rows the upper bound would be -1, below the
    // lower one, which std::clamp does not allow. OnSetAllRows passes exactly that -1 as last for
    // an empty grid.
    first = std::clamp(first, 0, static_cast<int>(m_rows.size()) - 1);
    last = std::clamp(last, first, static_cast<int>(m_rows.size()) - 1);
    for (int i = first; i <= last; ++i) {
        SetSimulationRow(m_rows[static_cast<std::size_t>(i)], p);
        drawRow(i);
    }
}

void CKakeSimDlg::OnSelectAllRows()
{
    m_grid->selectAll();
    // Moves the current cell to the top without touching the selection; a plain setCurrentCell
    // would reduce it to one row.
    m_grid->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
}

void CKakeSimDlg::OnSetRows()
{
    int first = 0, last = 0;
    selectedRows(&first, &last);
    applySettings(first, last);
}

void CKakeSimDlg::OnSetAllRows()
{
    applySettings(0, static_cast<int>(m_rows.size()) - 1);
}

void CKakeSimDlg::OnCancelSettings()
{
    int first = 0, last = 0;
    selectedRows(&first, &last);
    // The panel is not consulted here, so an invalid rate in it does not prevent cancelling.
    const KakeCalcParam p = standard();
    for (int i = first; i <= last && i < static_cast<int>(m_rows.size()); ++i) {
        SimulationRow& row = m_rows[static_cast<std::size_t>(i)];
        row.param = p;
        // Assigned rather than combined, so other state bits of the row are dropped together with
        // its setting.
        row.simState = kSimNoSetting;
        // A null amount is not Valid, so drawRow blanks the trial cells; otherwise figures of the
        // cancelled setting would stay visible.
        row.trial1 = row.trial2 = platform::Currency::null();
        drawRow(i);
    }
}

void CKakeSimDlg::showTrialAmounts()
{
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        drawRow(i);
}

void CKakeSimDlg::OnTrial()
{
    if (!m_set || !m_target.engine || m_target.master)
        return;
    // The false leaves the file unchanged. withoutTrace, when given, wraps the call so that the
    // modified flag stays as it was.
    const auto trial = [this] {
        return RunSimulation(*m_target.engine, *m_set, m_mode, m_rows, false, m_target.progress);
    };
    // After a failure the grid is not redrawn and keeps the figures it showed before.
    if (m_target.withoutTrace ? m_target.withoutTrace(trial) : trial())
        showTrialAmounts();
}

void CKakeSimDlg::OnRunAndClose()
{
    if (m_prompter.MessageBox(kRunQuestion,
                              m_mode == SimulationMode::Profit ? "利益率掛率シミュレート"
                                                               : "単価掛率シミュレート",
                              framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    // Saved here because accept, unlike reject, does not store the window state. It also happens
    // before the run, so the layout is kept even when the run fails.
    saveWindowState();
    if (!m_set || !m_target.engine)
        return;
    const auto run = [this] {
        return RunSimulation(*m_target.engine, *m_set, m_mode, m_rows, true, m_target.progress);
    };
    if (!(m_target.withoutTrace ? m_target.withoutTrace(run) : run()))
        return; // rolled back and reported: the file is unmodified and the rows keep their settings
    // The estimate is flagged before its windows are refreshed, and the dialog closes last; none
    // of this is reached after a failed run.
    if (m_target.markModified)
        m_target.markModified();
    if (m_target.afterRun)
        m_target.afterRun();
    accept();
}

void CKakeSimDlg::OnSetDefault()
{
    KakeCalcParam p;
    if (!readPanel(&p) || !checkRate(p))
        return;
    if (m_prompter.MessageBox("現在の設定を標準設定として登録します。", "標準設定",
                              framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    // Starts from the stored profile so that values the panel does not cover are written back
    // unchanged.
    RateProfile values = LoadRateProfile(m_profile, profileKind());
    // An empty rate is stored as 0, so the profile holds a number.
    values.rate = p.m_Rate.empty() ? "0" : p.m_Rate;
    values.source = p.m_Source;
    values.target = p.m_Target;
    values.kubun = p.m_Categories;
    values.marumeFlag = p.m_RoundSelect;
    // The position in the list is stored, not the digit itself; standard() turns it back into the
    // value.
    values.marumeKetaIndex = m_keta->currentIndex();
    values.marumeSyori = p.m_Mode;
    SaveRateProfile(m_profile, profileKind(), values);
}

// Writes what OnInitDialog reads back. A master leaves the widths of columns 1 to 4 untouched, so
// opening one does not lose the estimate's layout.
void CKakeSimDlg::saveWindowState()
{
    const QRect frame = geometry();
    m_profile.WriteProfileInt(kSection, "TCalcSimDlg_left", frame.left());
    m_profile.WriteProfileInt(kSection, "TCalcSimDlg_top", frame.top());
    m_profile.WriteProfileInt(kSection, "TCalcSimDlg_right", frame.right());
    m_profile.WriteProfileInt(kSection, "TCalcSimDlg_bottom", frame.bottom());
    m_profile.WriteProfileInt(kSection, "CalcSimColm0", m_grid->columnWidth(0));
    for (int c = m_offset + 1; c < kColumns; ++c)
        m_profile.WriteProfileInt(kSection, "CalcSimColm" + std::to_string(c),
                                  m_grid->columnWidth(column(c)));
}

// Escape and the window's close button also end in reject, so the layout is stored however the
// dialog is cancelled.
void CKakeSimDlg::reject()
{
    saveWindowState();
    CDialogX::reject();
}

} // namespace tools
