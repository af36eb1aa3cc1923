/*
 * Shows the basic part of a settings record and takes it back: decimals and rounding of three
 * figures, tax, kana input, era and caption set. The constructor builds the groups, LoadPage fills
 * them from the record and StorePage writes them back. In between, the widgets hold the edits,
 * except for the caption set, which lives in m_captionSetName and m_captions. StorePage relies on
 * an earlier LoadPage, as the captions and m_storedImeAuto come from there.
 */
#include "ledgers/MyPropertyPage1.h"

#include "ledgers/SysSetPropSheet.h"
#include "ledgers/model/SettingsCodes.h"
#include "print/FKoumokuEditDlg.h"
#include "services/WindowServices.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ledgers {

// A replaceable function rather than a direct date call; LoadPage and StorePage both ask it for
// the year that the era offset is reckoned from.
std::function<int()> CMyPropertyPage1::CurrentYear = [] { return QDate::currentDate().year(); };

namespace {

// The order of the entries is the stored code: 0 cuts off, 1 rounds half up, 2 rounds up. LoadPage
// and StorePage use the index as the value, so reordering would change the meaning of saved
// settings.
QComboBox* roundingCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems({QStringLiteral("切り捨て"), QStringLiteral("四捨五入"), QStringLiteral("切り上げ")});
    return combo;
}

QString decimalsTip(const char* what)
{
    return QString::fromUtf8(
               "%1の小数桁数を指定します。\n・小数以下の桁数を設定します。０を入力すると小数無しで３を"
               "入力すると小数桁は３桁になります。")
        .arg(QString::fromUtf8(what));
}

} // namespace

CMyPropertyPage1::CMyPropertyPage1(CSysSetPropSheet& sheet) : SheetPage(sheet, "基本設定")
{
    setObjectName(QStringLiteral("BasicPage"));
    auto* layout = new QVBoxLayout(this);

    auto* numbers = new QGroupBox(QStringLiteral("数値基本設定"), this);
    auto* grid = new QGridLayout(numbers);
    grid->addWidget(new QLabel(QStringLiteral("小数桁"), numbers), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("丸め処理"), numbers), 0, 2);
    const char* names[] = {"数量(&S)", "単価(&T)", "金額(&K)"};
    const char* what[] = {"数量", "単価", "金額"};
    // Index 0 is the quantity, 1 the unit price, 2 the amount. LoadPage and StorePage list the
    // record's fields in the same order, so the three places must change together.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(names[i]), numbers);
        m_decimals[i] = new QSpinBox(numbers);
        m_decimals[i]->setRange(0, kDecimalsMax);
        label->setBuddy(m_decimals[i]);
        m_rounding[i] = roundingCombo(numbers);
        // Asked while the page is built, so the tips set here stay as they are for the page's
        // lifetime.
        if (showToolTips())
            m_decimals[i]->setToolTip(decimalsTip(what[i]));
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(m_decimals[i], i + 1, 1);
        grid->addWidget(m_rounding[i], i + 1, 2);
    }
    layout->addWidget(numbers);

    auto* tax = new QGroupBox(QStringLiteral("消費税設定"), this);
    auto* taxRow = new QHBoxLayout(tax);
    auto* taxLabel = new QLabel(QStringLiteral("税率(&X)"), tax);
    m_tax = new QSpinBox(tax);
    m_tax->setRange(0, kTaxMax);
    m_tax->setSuffix(QStringLiteral(" ％"));
    taxLabel->setBuddy(m_tax);
    auto* taxRoundLabel = new QLabel(QStringLiteral("丸め処理(&M)"), tax);
    m_taxRounding = roundingCombo(tax);
    taxRoundLabel->setBuddy(m_taxRounding);
    taxRow->addWidget(taxLabel);
    taxRow->addWidget(m_tax);
    taxRow->addWidget(taxRoundLabel);
    taxRow->addWidget(m_taxRounding);
    if (showToolTips()) {
        m_tax->setToolTip(QStringLiteral("税率を％で入力します。"));
        m_taxRounding->setToolTip(QStringLiteral("消費税額の有効桁以下の数値がある場合の処理を選択します。"));
    }
    layout->addWidget(tax);

    auto* ime = new QGroupBox(QStringLiteral("かな入力自動制御"), this);
    auto* imeRow = new QHBoxLayout(ime);
    m_imeAuto = new QCheckBox(QStringLiteral("*文字入力を自動制御(&I)"), ime);
    m_kana = new QRadioButton(QStringLiteral("*かな入力(&N)"), ime);
    m_romaji = new QRadioButton(QStringLiteral("*ローマ字入力(&R)"), ime);
    imeRow->addWidget(m_imeAuto);
    imeRow->addWidget(m_kana);
    imeRow->addWidget(m_romaji);
    connect(m_imeAuto, &QCheckBox::toggled, this, [this] { enableIme(); });
    layout->addWidget(ime);

    auto* era = new QGroupBox(QStringLiteral("年号設定"), this);
    auto* eraGrid = new QGridLayout(era);
    // Radio buttons exclude each other only within one parent, so this pair does not disturb the
    // kana pair in its own group box.
    m_japanese = new QRadioButton(QStringLiteral("日付に和暦を使用する"), era);
    m_western = new QRadioButton(QStringLiteral("日付に西暦を使用する"), era);
    auto* eraNameLabel = new QLabel(QStringLiteral("年号名称(&W)"), era);
    m_eraName = new QLineEdit(era);
    eraNameLabel->setBuddy(m_eraName);
    auto* eraYearLabel = new QLabel(QStringLiteral("現在の年(和暦)(&D)"), era);
    m_eraYear = new QSpinBox(era);
    m_eraYear->setRange(1, 99);
    eraYearLabel->setBuddy(m_eraYear);
    eraGrid->addWidget(m_japanese, 0, 0);
    eraGrid->addWidget(m_western, 0, 1);
    eraGrid->addWidget(eraNameLabel, 1, 0);
    eraGrid->addWidget(m_eraName, 1, 1);
    eraGrid->addWidget(eraYearLabel, 2, 0);
    eraGrid->addWidget(m_eraYear, 2, 1);
    if (showToolTips()) {
        m_eraName->setToolTip(QStringLiteral("現在の和暦の年号を入力します。"));
        m_eraYear->setToolTip(QStringLiteral("現在の和暦年を入力します。"));
    }
    layout->addWidget(era);

    auto* captions = new QGroupBox(QStringLiteral("項目名"), this);
    auto* captionRow = new QHBoxLayout(captions);
    auto* captionSetLabel = new QLabel(QStringLiteral("設定項目名(&A)"), captions);
    captionRow->addWidget(captionSetLabel);
    m_captionSet = new QLabel(captions);
    m_captionSet->setObjectName(QStringLiteral("captionSetName"));
    m_captionButton = new QPushButton(QStringLiteral("*項目名設定(&B)"), captions);
    // The name is only shown: the key goes on to the button that changes it.
    captionSetLabel->setBuddy(m_captionButton);
    captionRow->addWidget(m_captionSet, 1);
    captionRow->addWidget(m_captionButton);
    connect(m_captionButton, &QPushButton::clicked, this, [this] { OnCaptionSets(); });
    if (showToolTips())
        m_captionButton->setToolTip(QStringLiteral("項目文字の設定をする画面が表示されます。"));
    layout->addWidget(captions);
    layout->addStretch(1);
    // The control numbers of the page's resource (the main window's control help records them).
    const std::pair<QWidget*, int> controlNumbers[] = {
        {m_decimals[0], 1003},  {m_rounding[0], 1340}, {m_decimals[1], 1314}, {m_rounding[1], 1344},
        {m_decimals[2], 1005},  {m_rounding[2], 1011}, {m_imeAuto, 1144},     {m_kana, 1644},
        {m_romaji, 1454},       {m_japanese, 1626},    {m_western, 1627},     {m_eraName, 1359},
        {m_eraYear, 1362},      {m_tax, 1349},         {m_taxRounding, 1015}, {m_captionSet, 1879},
        {m_captionButton, 1875}};
    for (const auto& [widget, id] : controlNumbers)
        dialogs::setControlId(widget, id);
}

void CMyPropertyPage1::LoadPage(const settings::SysSetData& work)
{
    const settings::EstSetData& e = work.Est;
    const settings::DigitSpec* specs[] = {&e.Suryo, &e.Tanka, &e.Kingaku};
    for (int i = 0; i < 3; ++i) {
        // A spin box limits what it is given to its range: a stored count above kDecimalsMax shows
        // as the maximum, and StorePage then writes that maximum.
        m_decimals[i]->setValue(specs[i]->MKeta);
        m_rounding[i]->setCurrentIndex(std::clamp(specs[i]->Marume, 0, 2));
    }
    m_tax->setValue(e.Tax);
    m_taxRounding->setCurrentIndex(std::clamp(e.TaxMarume, 0, 2));
    // Set before the check box is, because the box's toggled signal runs enableIme, which reads
    // this value.
    m_storedImeAuto = work.Option.ImeAutoCtrl;
    // A negative value means the input control is not on offer here: the box is cleared, the radio
    // buttons are left alone and enableIme disables all three.
    if (m_storedImeAuto < 0) {
        m_imeAuto->setChecked(false);
    } else {
        m_imeAuto->setChecked(m_storedImeAuto != 0);
        (work.Option.ImeInpMode == 1 ? m_romaji : m_kana)->setChecked(true);
    }
    (e.Nengo.EraType == 1 ? m_western : m_japanese)->setChecked(true);
    m_eraName->setText(QString::fromStdString(e.Nengo.EraName));
    // The record holds an offset, not the year itself; StorePage turns the shown year back with
    // EraOffsetStored.
    m_eraYear->setValue(EraYearShown(CurrentYear(), e.Nengo.YearOffset));
    // Kept in members because the label shows only the name and the captions have no control on
    // the page.
    m_captionSetName = e.KoumokuSetName;
    m_captions = e.Caption;
    m_captionSet->setText(QString::fromStdString(m_captionSetName));
    // Runs before enableIme, which reads whether the group box is enabled at that moment.
    applyReadOnly(work);
    enableIme();
}

// Writes straight from the widgets with no check of its own, and so never refuses; the spin boxes
// and lists already limit what can be entered.
bool CMyPropertyPage1::StorePage(settings::SysSetData& work)
{
    settings::EstSetData& e = work.Est;
    settings::DigitSpec* specs[] = {&e.Suryo, &e.Tanka, &e.Kingaku};
    for (int i = 0; i < 3; ++i) {
        specs[i]->MKeta = m_decimals[i]->value();
        specs[i]->Marume = m_rounding[i]->currentIndex();
    }
    e.Tax = m_tax->value();
    e.TaxMarume = m_taxRounding->currentIndex();
    // A negative setting stays as it was, and the input mode with it; otherwise saving the page
    // would turn it into 0.
    if (m_storedImeAuto >= 0) {
        work.Option.ImeAutoCtrl = m_imeAuto->isChecked() ? 1 : 0;
        work.Option.ImeInpMode = m_romaji->isChecked() ? 1 : 0;
    }
    e.Nengo.EraType = m_western->isChecked() ? 1 : 0;
    e.Nengo.EraName = m_eraName->text().toStdString();
    e.Nengo.YearOffset = EraOffsetStored(CurrentYear(), m_eraYear->value());
    e.KoumokuSetName = m_captionSetName;
    e.Caption = m_captions;
    return true;
}

void CMyPropertyPage1::OnCaptionSets()
{
    print::CFKoumokuEditDlg dlg(services().records, m_captionSetName, showToolTips(), {}, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Name and captions are taken over together so that they keep matching. The settings record
    // itself gets them only in StorePage, and a cancelled dialog leaves both untouched.
    m_captionSetName = dlg.resultName();
    m_captions = dlg.resultCaptions();
    m_captionSet->setText(QString::fromStdString(m_captionSetName));
}

// The radio buttons need three things: an enabled group box, a stored value of zero or more and a
// ticked check box. With a stored 1 and the box ticked both are enabled; unticking disables them
// but keeps their choice, which StorePage still saves. With a stored -1 all three controls are
// disabled.
void CMyPropertyPage1::enableIme()
{
    const bool editable = m_imeAuto->parentWidget()->isEnabled();
    m_imeAuto->setEnabled(m_storedImeAuto >= 0);
    m_kana->setEnabled(editable && m_storedImeAuto >= 0 && m_imeAuto->isChecked());
    m_romaji->setEnabled(m_kana->isEnabled());
}

} // namespace ledgers
