// PrtParamPanel: the shared controls of the print and output dialogs and their rules.
#include "print/PrtParamPanel.h"

#include "data/CalcException.h"
#include "framework/core/Prompter.h"
#include "platform/text/Format.h"
#include "print/PDlgEditCtrl.h"
#include "print/model/PrintDialogLogic.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace print {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The range limits what the box can hold, and setValue pulls other values into it: with a lower
// limit of 1, a 0 becomes 1. Input methods are switched off because only digits and a sign are
// typed here.
QSpinBox* spin(QWidget* parent, int id, int lower, int upper)
{
    auto* box = new QSpinBox(parent);
    box->setRange(lower, upper);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    box->setAlignment(Qt::AlignRight);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    dialogs::setControlId(box, id);
    return box;
}

// The parent matters for radio buttons: Qt makes those with the same parent exclude each other, so
// each set needs its own group box.
template <typename T> T* control(QWidget* parent, int id, const char* caption)
{
    auto* w = new T(text(caption), parent);
    dialogs::setControlId(w, id);
    return w;
}

} // namespace

const PanelSpec& PanelSpec::PrintDialog()
{
    // The values are matched to the members of PanelSpec by position alone, so a member added or
    // moved there must be added or moved here and in OutputDialog too. The last two numbers are
    // the lower limits of the first page number, one for the spin box and one for the check in
    // GetParams. As one of them is 0, a start such as -5 does not get through.
    static const PanelSpec spec{1243,
                                1455,
                                1220,
                                1223,
                                1458,
                                1226,
                                1228,
                                1461,
                                1230,
                                1540,
                                1541,
                                1542,
                                1249,
                                1459,
                                1250,
                                1592,
                                1589,
                                1590,
                                1244,
                                1245,
                                1246,
                                1087,
                                1248,
                                1467,
                                1247,
                                1265,
                                1595,
                                1537,
                                1536,
                                1593,
                                1594,
                                1558,
                                1559,
                                1560,
                                1586,
                                "頁数を印刷する(&E)",
                                "印刷順に頁数を印刷(&C)",
                                "表紙を印刷する(&W)",
                                "値引印刷(&D)   金額",
                                "消費税印刷(&T) 税額 %d%s",
                                -32767,
                                0};
    return spec;
}

const PanelSpec& PanelSpec::OutputDialog()
{
    // Same order of members as in PrintDialog, with this dialog's own ids and captions, though the
    // last four ids are the same in both. Both lower limits are -32767 here, so a negative first
    // page number is accepted.
    static const PanelSpec spec{1893,
                                1894,
                                1895,
                                1896,
                                1897,
                                1902,
                                1903,
                                1904,
                                1905,
                                1900,
                                1901,
                                1907,
                                1908,
                                1911,
                                1909,
                                1914,
                                1915,
                                1916,
                                1931,
                                1932,
                                1933,
                                1934,
                                1941,
                                1943,
                                1944,
                                1945,
                                1946,
                                1948,
                                1947,
                                1949,
                                1951,
                                1558,
                                1559,
                                1560,
                                1586,
                                "頁数を付ける(&E)",
                                "順に頁数を付ける(&C)",
                                "表紙を付ける(&W)",
                                "値引変換(&D)   金額",
                                "消費税(&T) 税額 %d%s",
                                -32767,
                                -32767};
    return spec;
}

PrtParamPanel::PrtParamPanel(const PanelSpec& spec, const settings::EstSetData& settings,
                             platform::Currency estimateTotal, framework::Prompter& prompter, Host host,
                             QWidget* parent)
    : QWidget(parent), m_spec(spec), m_settings(settings), m_estimateTotal(estimateTotal),
      m_prompter(prompter), m_host(std::move(host))
{
    // ctrlHeld is called without a test in onAmountCheck and onDiscountText, so it must be set by
    // now. A host may supply its own; the other callbacks are tested before each call.
    if (!m_host.ctrlHeld)
        m_host.ctrlHeld = [] { return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0; };
    build();
}

PrtParamPanel::~PrtParamPanel() = default;

// Creates the controls and connects them last, so nothing reacts while they are being made. The
// stored choices are not loaded here; that is the work of SetParams.
void PrtParamPanel::build()
{
    // With a parent, the groups become its children and not the panel's, so the dialog can place
    // them in its own layout while the panel keeps the pointers and the rules.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    const PanelSpec& s = m_spec;

    m_rowGroup = new QGroupBox(text("行内印刷領域"), owner);
    m_rowAll = control<QRadioButton>(m_rowGroup, s.rowAll, "一行全て(&L)");
    m_rowSelect = control<QRadioButton>(m_rowGroup, s.rowSelect, "選択(&S)");
    m_suryo = control<QCheckBox>(m_rowGroup, s.suryo, "数量");
    m_tani = control<QCheckBox>(m_rowGroup, s.tani, "単位");
    m_tanka = control<QCheckBox>(m_rowGroup, s.tanka, "単価");
    {
        auto* l = new QGridLayout(m_rowGroup);
        l->addWidget(m_rowAll, 0, 0, 1, 3);
        l->addWidget(m_rowSelect, 1, 0, 1, 3);
        l->addWidget(m_suryo, 2, 0);
        l->addWidget(m_tani, 2, 1);
        l->addWidget(m_tanka, 2, 2);
    }

    m_typeGroup = new QGroupBox(text("用紙様式"), owner);
    const char* types[] = {"全部(&A)", "見積書(&M)", "原価書(&G)", "連続印刷(&F)"};
    const int typeIds[] = {s.typeAll, s.typeEstimate, s.typeCost, s.typeContinuous};
    {
        auto* l = new QVBoxLayout(m_typeGroup);
        for (int i = 0; i < 4; ++i) {
            // The index is the stored value: button i stands for PrtType i in SetParams and
            // GetParams, so the captions and ids must keep this order.
            m_type[i] = control<QRadioButton>(m_typeGroup, typeIds[i], types[i]);
            l->addWidget(m_type[i]);
        }
        // The fourth type is hidden but still works as a button, so a stored PrtType of 3 can be
        // checked by SetParams and read back by GetParams.
        m_type[3]->hide();
    }

    m_lineGroup = new QGroupBox(text("印刷行判定"), owner);
    const char* rules[] = {"工種設定(&K)", "必要行(&B)", "全部の行(&I)"};
    const int ruleIds[] = {s.chkKosyu, s.chkNeeded, s.chkAll};
    {
        auto* l = new QVBoxLayout(m_lineGroup);
        for (int i = 0; i < 3; ++i) {
            // Here too the index is the stored value, PrtChk, and ApplySimpleMode relies on index
            // 2 being the rule for all lines.
            m_chk[i] = control<QRadioButton>(m_lineGroup, ruleIds[i], rules[i]);
            l->addWidget(m_chk[i]);
        }
    }

    m_pageNoGroup = new QGroupBox(text("ページ数設定"), owner);
    m_pageNo = control<QCheckBox>(m_pageNoGroup, s.pageNo, s.pageNoText);
    m_pageNoLabel = new QLabel(text("番号初期値(&N)"), m_pageNoGroup);
    m_pageNoStart = spin(m_pageNoGroup, s.pageNoStart, s.pageNoSpinLower, 32767);
    m_pageNoLabel->setBuddy(m_pageNoStart);
    m_pageNoOrder = control<QCheckBox>(m_pageNoGroup, s.pageNoOrder, s.pageNoOrderText);
    {
        auto* l = new QGridLayout(m_pageNoGroup);
        l->addWidget(m_pageNo, 0, 0, 1, 2);
        l->addWidget(m_pageNoLabel, 1, 0);
        l->addWidget(m_pageNoStart, 1, 1);
        l->addWidget(m_pageNoOrder, 2, 0, 1, 2);
    }

    m_coverGroup = new QGroupBox(text("表紙モード"), owner);
    m_cover = control<QCheckBox>(m_coverGroup, s.cover, s.coverText);
    m_coverEstimate = control<QRadioButton>(m_coverGroup, s.coverEstimate, "見積書表紙(&H)");
    m_coverInvoice = control<QRadioButton>(m_coverGroup, s.coverInvoice, "請求書表紙(&Y)");
    {
        auto* l = new QVBoxLayout(m_coverGroup);
        l->addWidget(m_cover);
        l->addWidget(m_coverEstimate);
        l->addWidget(m_coverInvoice);
    }

    m_rangeGroup = new QGroupBox(text("印刷範囲"), owner);
    m_rangeAll = control<QRadioButton>(m_rangeGroup, s.rangeAll, "すべてのページ(&R)");
    m_rangeSelect = control<QRadioButton>(m_rangeGroup, s.rangeSelect, "ページ指定(&U)");
    // Both page boxes can hold 0, so a stored 0 is shown as it is, but GetParams accepts only 1 to
    // 32767.
    m_from = spin(m_rangeGroup, s.from, 0, 32767);
    m_to = spin(m_rangeGroup, s.to, 0, 32767);
    m_fromLabel = new QLabel(text("頁から(&Q)"), m_rangeGroup);
    m_toLabel = new QLabel(text("頁まで(&Z)"), m_rangeGroup);
    m_fromLabel->setBuddy(m_from);
    m_toLabel->setBuddy(m_to);
    {
        auto* l = new QGridLayout(m_rangeGroup);
        l->addWidget(m_rangeAll, 0, 0, 1, 4);
        l->addWidget(m_rangeSelect, 1, 0, 1, 4);
        l->addWidget(m_from, 2, 0);
        l->addWidget(m_fromLabel, 2, 1);
        l->addWidget(m_to, 2, 2);
        l->addWidget(m_toLabel, 2, 3);
    }

    m_copiesGroup = new QGroupBox(text("印刷部数"), owner);
    m_copies = spin(m_copiesGroup, s.copies, 1, 32767);
    m_collate = control<QCheckBox>(m_copiesGroup, s.collate, "部単位で印刷(&J)");
    // Hidden from the user; SetParams checks it without looking at the stored value.
    m_collate->hide();
    {
        auto* l = new QHBoxLayout(m_copiesGroup);
        auto* label = new QLabel(text("部数(&O)"), m_copiesGroup);
        label->setBuddy(m_copies);
        l->addWidget(label);
        l->addWidget(m_copies);
        l->addWidget(m_collate);
    }

    m_kosyuGroup = new QGroupBox(text("印刷工種設定"), owner);
    m_kosyuSelect = control<QCheckBox>(m_kosyuGroup, s.kosyuSelect, "選択した工種(&V)");
    m_kosyuButton = control<QPushButton>(m_kosyuGroup, s.kosyuButton, "工種選択ウインドウ(&X)");
    {
        auto* l = new QVBoxLayout(m_kosyuGroup);
        l->addWidget(m_kosyuSelect);
        l->addWidget(m_kosyuButton);
    }

    m_amountGroup = new QGroupBox(text("金額設定"), owner);
    m_discount = control<QCheckBox>(m_amountGroup, s.discount, s.discountText);
    m_discountEdit = new CPDlgEditCtrl(m_amountGroup);
    dialogs::setControlId(m_discountEdit, s.discountEdit);
    // A negative MKeta is raised to 0 before it reaches the field, so -2 is passed as 0.
    m_discountEdit->SetNumericInput(13, std::max(0, m_settings.Kingaku.MKeta), m_settings.Kingaku.Marume,
                                    true, true);
    m_discountEdit->SetAcceptDrop(true);
    m_discountEdit->SetIMEControl(false, 0);
    m_tax = control<QCheckBox>(m_amountGroup, s.tax, "消費税");
    m_taxText = new QLabel(m_amountGroup);
    dialogs::setControlId(m_taxText, s.taxText);
    // A filler that stays until UpdateTotals first succeeds.
    m_total = new QLabel(text("123,456,789"), m_amountGroup);
    dialogs::setControlId(m_total, s.total);
    for (QLabel* l : {m_taxText, m_total})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        auto* l = new QGridLayout(m_amountGroup);
        l->addWidget(m_discount, 0, 0);
        l->addWidget(m_discountEdit, 0, 1);
        l->addWidget(m_tax, 1, 0);
        l->addWidget(m_taxText, 1, 1);
        l->addWidget(new QLabel(text("総合計見積金額"), m_amountGroup), 2, 0);
        l->addWidget(m_total, 2, 1);
    }

    m_formGroup = new QGroupBox(text("フォーム設定"), owner);
    // The form's name, size and direction are read from the settings once, here.
    m_formName = new QLabel(QString::fromStdString(m_settings.DefFormGrpName), m_formGroup);
    m_formSize = new QLabel(QString::fromStdString(FormSizeName(m_settings.FormSize)), m_formGroup);
    m_formOrient =
        new QLabel(QString::fromStdString(FormOrientationName(m_settings.FormOrient)), m_formGroup);
    dialogs::setControlId(m_formName, s.formName);
    dialogs::setControlId(m_formSize, s.formSize);
    dialogs::setControlId(m_formOrient, s.formOrient);
    {
        auto* l = new QGridLayout(m_formGroup);
        l->addWidget(new QLabel(text("フォーム名"), m_formGroup), 0, 0);
        l->addWidget(m_formName, 0, 1);
        l->addWidget(new QLabel(text("フォームサイズ"), m_formGroup), 1, 0);
        l->addWidget(m_formSize, 1, 1);
        l->addWidget(new QLabel(text("フォームの向き"), m_formGroup), 2, 0);
        l->addWidget(m_formOrient, 2, 1);
    }
    m_fit = control<QCheckBox>(owner, s.fit, "用紙のサイズに合せて拡大縮小する");

    // One button of each pair is enough to watch: checking its partner unchecks this one, which
    // also fires toggled.
    connect(m_rowAll, &QRadioButton::toggled, this, [this] { onRowArea(); });
    connect(m_rangeAll, &QRadioButton::toggled, this, [this] { onPageRange(); });
    connect(m_pageNo, &QCheckBox::toggled, this, [this] { onPageNo(); });
    // Uses toggled, so a change made by code counts too, such as the dialog unchecking the box
    // when the selection window is hidden. The host is not told while m_setting is on, that is,
    // while SetParams loads the controls.
    connect(m_kosyuSelect, &QCheckBox::toggled, this, [this] {
        onKosyuSelect();
        if (!m_setting && m_host.kosyuSelectChanged)
            m_host.kosyuSelectChanged(m_kosyuSelect->isChecked());
    });
    connect(m_kosyuButton, &QPushButton::clicked, this, [this] {
        if (m_host.showSelection)
            m_host.showSelection();
    });
    // Uses clicked, which setChecked does not fire. SetCoverMode can therefore follow a mark made
    // in the selection window without sending it back there as a new cover choice.
    connect(m_cover, &QCheckBox::clicked, this, [this] { onCoverOptions(); });
    connect(m_coverEstimate, &QRadioButton::clicked, this, [this] { onCoverOptions(); });
    connect(m_coverInvoice, &QRadioButton::clicked, this, [this] { onCoverOptions(); });
    // Also clicked, so onAmountCheck can reverse a check box without calling itself again.
    connect(m_discount, &QCheckBox::clicked, this, [this] { onAmountCheck(m_discount); });
    connect(m_tax, &QCheckBox::clicked, this, [this] { onAmountCheck(m_tax); });
    m_discountEdit->textChanged = [this](const std::string&) { onDiscountText(); };
    // The percent sign is passed as an argument to fill the %s of the caption; with a Tax of 10
    // the text ends in 10%.
    m_tax->setText(QString::fromStdString(platform::Format(m_spec.taxFormat, m_settings.Tax, "%")));
}

// Loads the controls from the block without telling the host of any change. It does not work out
// the totals, so UpdateTotals has to be called for the amounts to show. The cover check is not
// loaded from PrtHyosi either; it comes through SetCoverMode.
void PrtParamPanel::SetParams(const settings::PrtParamData& p)
{
    // setChecked fires the toggled handlers during loading; this flag keeps them from reporting to
    // the host.
    m_setting = true;
    (p.PrtArea == 1 ? m_rowSelect : m_rowAll)->setChecked(true);
    m_suryo->setChecked(p.PrtSuryo != 0);
    m_tani->setChecked(p.PrtTani != 0);
    m_tanka->setChecked(p.PrtTanka != 0);
    // Stored values outside the buttons are moved to the nearest one, as the array would otherwise
    // be read out of bounds: 7 becomes 3 and -1 becomes 0.
    m_type[std::clamp(p.PrtType, 0, 3)]->setChecked(true);
    m_chk[std::clamp(p.PrtChk, 0, 2)]->setChecked(true);
    m_pageNo->setChecked(p.PrtPageNo != 0);
    m_pageNoOrder->setChecked(p.PageNoOrder != 0);
    (p.PageRange == 1 ? m_rangeSelect : m_rangeAll)->setChecked(true);
    m_kosyuSelect->setChecked(p.KosyuSelect != 0);
    m_collate->setChecked(true);
    m_pageNoStart->setValue(p.PageNo);
    // At least one copy, so a stored 0 shows as 1.
    m_copies->setValue(std::max(1, p.PrintCnt));
    m_from->setValue(p.StPage);
    m_to->setValue(p.EdPage);
    m_restoring = true;
    // An empty stored discount is shown as 0.
    m_discountEdit->SetText(p.Discount.empty() ? std::string("0") : p.Discount);
    m_restoring = false;
    m_discount->setChecked(p.PrtDiscount != 0);
    m_tax->setChecked(p.PrtTax != 0);
    m_fit->setChecked(p.FitToPaper != 0);
    // Any other HyosiMode leaves the two buttons as they were.
    if (p.HyosiMode == 1)
        m_coverInvoice->setChecked(true);
    else if (p.HyosiMode == 0)
        m_coverEstimate->setChecked(true);
    m_setting = false;
    // Run after all values are in, because the enabling rules read several controls together.
    ApplyEnabling();
}

// Checks the numbers first, then reads the controls. The caller's block is written only at the
// end, so after a false return it is unchanged.
bool PrtParamPanel::GetParams(settings::PrtParamData& out)
{
    struct Check
    {
        QSpinBox* box;
        int lower, upper;
    };
    // These limits can be narrower than the range of the box, so a value the box accepts may still
    // be refused, such as page 0 in the from and to boxes.
    const Check checks[] = {{m_pageNoStart, m_spec.pageNoLower, 32767},
                            {m_copies, 1, 32767},
                            {m_from, 1, 32767},
                            {m_to, 1, 32767}};
    for (const Check& c : checks)
        if (!InRange(c.box->value(), c.lower, c.upper)) {
            // Stops at the first box out of range, in the order of the table, and selects its
            // number so that the user can type over it.
            m_prompter.MessageBox(IntegerRangeMessage(c.lower, c.upper), "",
                                  framework::MB_OK | framework::MB_ICONEXCLAMATION);
            c.box->setFocus();
            c.box->selectAll();
            return false;
        }
    // Starts from the caller's values, so fields that no control covers keep what they had.
    settings::PrtParamData p = out;
    p.PrtArea = m_rowSelect->isChecked() ? 1 : 0;
    p.PrtSuryo = m_suryo->isChecked();
    p.PrtTani = m_tani->isChecked();
    p.PrtTanka = m_tanka->isChecked();
    // If no button of the set is checked, the earlier PrtType stays; the loop for PrtChk works the
    // same way.
    for (int i = 0; i < 4; ++i)
        if (m_type[i]->isChecked())
            p.PrtType = i;
    for (int i = 0; i < 3; ++i)
        if (m_chk[i]->isChecked())
            p.PrtChk = i;
    p.PrtPageNo = m_pageNo->isChecked();
    p.PageNoOrder = m_pageNoOrder->isChecked();
    p.PrtTax = m_tax->isChecked();
    p.PageRange = m_rangeSelect->isChecked() ? 1 : 0;
    p.KosyuSelect = m_kosyuSelect->isChecked();
    p.Collate = m_collate->isChecked();
    p.PageNo = m_pageNoStart->value();
    p.PrintCnt = m_copies->value();
    p.StPage = m_from->value();
    p.EdPage = m_to->value();
    p.Discount = DiscountForBlock(m_discountEdit->GetText());
    p.PrtDiscount = m_discount->isChecked();
    p.FitToPaper = m_fit->isChecked();
    p.PrtHyosi = m_cover->isChecked();
    // Gives -1 when the checked kind has no cover in the estimate, while PrtHyosi above follows
    // the check box alone.
    p.HyosiMode = coverKind();
    out = p;
    return true;
}

// A checked button counts only if the estimate has that cover. With the invoice button checked and
// no invoice cover the result is -1. Whether covers are to be printed plays no part here.
int PrtParamPanel::coverKind() const
{
    if (m_coverEstimate->isChecked() && m_hasEstimateCover)
        return 0;
    if (m_coverInvoice->isChecked() && m_hasInvoiceCover)
        return 1;
    return -1;
}

// Sets the cover controls from outside, for instance after a mark in the selection window. The
// host is not called. A kind other than 0 or 1 clears both buttons.
void PrtParamPanel::SetCoverMode(int kind, bool printCovers)
{
    m_setting = true;
    m_cover->setChecked(printCovers);
    if (kind == 0)
        m_coverEstimate->setChecked(true);
    else if (kind == 1)
        m_coverInvoice->setChecked(true);
    else {
        // Qt does not let the checked button of an exclusive set be unchecked by code. Exclusivity
        // is therefore off while both are cleared and goes on again afterwards.
        m_coverEstimate->setAutoExclusive(false);
        m_coverInvoice->setAutoExclusive(false);
        m_coverEstimate->setChecked(false);
        m_coverInvoice->setChecked(false);
        m_coverEstimate->setAutoExclusive(true);
        m_coverInvoice->setAutoExclusive(true);
    }
    m_setting = false;
    // The cover check may have changed, and the two kind buttons are enabled only while it is
    // checked.
    onKosyuSelect();
}

// The continuous form group has no covers, so both kinds count as missing there whatever was
// found. coverKind and onKosyuSelect work from these flags.
void PrtParamPanel::SetCoversAvailable(bool estimate, bool invoice, bool continuousGroup)
{
    m_hasEstimateCover = estimate && !continuousGroup;
    m_hasInvoiceCover = invoice && !continuousGroup;
    m_continuous = continuousGroup;
    onKosyuSelect();
}

// Locks the line rules, tax and discount for a simple estimate. Switching it off unlocks them but
// does not bring back the rule or tax choice that was replaced. The discount check keeps its state
// and is only locked.
void PrtParamPanel::ApplySimpleMode(bool simple)
{
    m_simple = simple;
    m_chk[2]->setEnabled(true);
    m_chk[0]->setEnabled(!simple);
    m_chk[1]->setEnabled(!simple);
    m_tax->setEnabled(!simple);
    m_discount->setEnabled(!simple);
    if (simple) {
        m_chk[2]->setChecked(true);
        // This fires no clicked signal, so neither the totals nor the host's values change here.
        m_tax->setChecked(false);
    }
    m_discountEdit->setEnabled(m_discount->isChecked() && !simple);
}

// Sets what is enabled from the present state of the controls and changes no values, so it can be
// run again at any time.
void PrtParamPanel::ApplyEnabling()
{
    onRowArea();
    onPageRange();
    onPageNo();
    onKosyuSelect();
    // The check box itself must be enabled as well, so a dialog that locks the discount locks its
    // amount too.
    m_discountEdit->setEnabled(m_discount->isChecked() && !m_simple && m_discount->isEnabled());
    m_taxText->setEnabled(m_tax->isChecked());
}

// The three boxes only become disabled when the whole row is chosen. They keep their checks, and
// GetParams still stores them.
void PrtParamPanel::onRowArea()
{
    const bool select = m_rowSelect->isChecked() && m_rowGroup->isEnabled();
    for (QCheckBox* box : {m_suryo, m_tani, m_tanka})
        box->setEnabled(select && m_rowSelect->isEnabled());
}

void PrtParamPanel::onPageRange()
{
    const bool select = m_rangeSelect->isChecked();
    // The list type is written out because spin box and label pointers do not deduce to one common
    // type.
    for (QWidget* w : std::initializer_list<QWidget*>{m_from, m_to, m_fromLabel, m_toLabel})
        w->setEnabled(select);
}

void PrtParamPanel::onPageNo()
{
    const bool on = m_pageNo->isChecked() && m_pageNo->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{m_pageNoStart, m_pageNoOrder, m_pageNoLabel})
        w->setEnabled(on);
}

// Enables step by step: the selection check opens its button and the cover check, and the cover
// check opens the kinds that exist. With the selection on, covers checked and only an estimate
// cover present, the estimate button is enabled and the invoice button is not.
void PrtParamPanel::onKosyuSelect()
{
    const bool on = m_kosyuSelect->isChecked() && m_kosyuSelect->isEnabled();
    m_kosyuButton->setEnabled(on);
    const bool anyCover = m_hasEstimateCover || m_hasInvoiceCover;
    if (!m_continuous)
        m_cover->setEnabled(on && anyCover);
    else
        m_cover->setEnabled(false);
    // Must come after the cover check has been enabled or disabled above, as it reads that new
    // state.
    const bool covers = m_cover->isChecked() && m_cover->isEnabled();
    m_coverEstimate->setEnabled(covers && m_hasEstimateCover);
    m_coverInvoice->setEnabled(covers && m_hasInvoiceCover);
}

// Runs on the user's clicks only. It enables the kind buttons first, then passes the kind and the
// cover check to the host, which marks or unmarks that cover in the selection window.
void PrtParamPanel::onCoverOptions()
{
    onKosyuSelect();
    if (m_setting || !m_host.coverOptionsChanged)
        return;
    // Without a chosen kind, the first kind the estimate has.
    int kind = coverKind();
    // Happens when covers are checked while neither button counts. With only an invoice cover,
    // kind 1 is chosen and its button checked, so the host gets a definite kind.
    if (kind < 0) {
        kind = m_hasEstimateCover ? 0 : 1;
        m_setting = true;
        (kind == 0 ? m_coverEstimate : m_coverInvoice)->setChecked(true);
        m_setting = false;
    }
    m_host.coverOptionsChanged(kind, m_cover->isChecked());
}

// Passes the discount and tax as they now stand to the host, which in the dialogs writes them into
// the window's block at once.
void PrtParamPanel::reportAmounts()
{
    if (m_host.amountsChanged)
        m_host.amountsChanged(m_discount->isChecked(), m_tax->isChecked(),
                              DiscountForBlock(m_discountEdit->GetText()));
}

// Reports first and calculates second, so values that overflow have already reached the host when
// this returns false. The caller must then restore the control and call it again. On failure both
// labels keep their earlier text.
bool PrtParamPanel::UpdateTotals()
{
    reportAmounts();
    settings::PrtParamData p;
    // Only discount and tax are filled in; the other fields keep the defaults of the structure.
    p.PrtDiscount = m_discount->isChecked();
    p.PrtTax = m_tax->isChecked();
    p.Discount = DiscountForBlock(m_discountEdit->GetText());
    try {
        const GrandTotal totals = ComputeGrandTotal(m_settings, m_estimateTotal, p);
        m_taxText->setText(QString::fromStdString(totals.tax));
        m_total->setText(QString::fromStdString(totals.total));
        return true;
    } catch (const CCalcException&) {
        return false;
    }
}

// The box has already changed when this runs. If the new state makes the total overflow, it is
// changed back. Holding Ctrl skips both the calculation and the report to the host, so the new
// state arrives there with the next UpdateTotals or GetParams.
void PrtParamPanel::onAmountCheck(QCheckBox* box)
{
    if (!m_host.ctrlHeld() && !UpdateTotals()) {
        m_prompter.MessageBox("金額がオーバーフローしました。設定を元に戻します。", "入力エラー",
                              framework::MB_OK | framework::MB_ICONERROR);
        box->setChecked(!box->isChecked());
        // The failed attempt has already reported the refused state. For a discount just checked,
        // the host received 1, and this second call sends 0 again.
        UpdateTotals();
    }
    // Comes after a possible reversal, so the field and the tax text follow the final state of the
    // boxes.
    m_discountEdit->setEnabled(m_discount->isChecked() && !m_simple);
    m_taxText->setEnabled(m_tax->isChecked());
}

void PrtParamPanel::onDiscountText()
{
    // Ignores text set by code, both while loading and while the old amount is being put back, and
    // leaves the totals alone while Ctrl is held.
    if (m_restoring || m_setting || m_host.ctrlHeld())
        return;
    if (UpdateTotals())
        return;
    // SetText can report a text change as well; the flag keeps that from starting this method
    // again.
    m_restoring = true;
    m_discountEdit->SetText(m_discountEdit->focusText());
    m_restoring = false;
    m_prompter.MessageBox("値引金額入力により金額がオーバーフローしました。再入力してください。",
                          "入力エラー", framework::MB_OK | framework::MB_ICONERROR);
    // Replaces the refused amount that the first attempt reported to the host and shows the totals
    // for the restored one.
    UpdateTotals();
    // Waits until control is back in the event loop, so the focus is set after the pending events
    // of the message box. With the field as context, the call is dropped if the field is deleted
    // first.
    QTimer::singleShot(0, m_discountEdit, [field = m_discountEdit] { field->setFocus(); });
}

QString PrtParamPanel::taxTextShown() const
{
    return m_taxText->text();
}

// Until UpdateTotals has succeeded once, this returns the filler text from build.
QString PrtParamPanel::totalShown() const
{
    return m_total->text();
}

} // namespace print
