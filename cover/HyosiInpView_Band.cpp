// The amounts band of the cover input view: estimate amount, discount, tax and total, and the three
// cover-print choices, which live in the print block of the file's tree window.
#include "cover/HyosiDoc.h"
#include "cover/HyosiInpView.h"
#include "cover/HyosiNebikiEdit.h"
#include "cover/model/CoverAmounts.h"
#include "data/CalcException.h"
#include "data/ColumnRounding.h"
#include "data/CurrencyHelpers.h"
#include "data/ModifiedFlags.h"
#include "data/PrtParamSet.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "services/WindowServices.h"
#include "settings/HelperFunctions.h"
#include "widgets/edit/EditEx.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <utility>

namespace cover {

namespace {

// The same discount, whatever its separators and padding: "20,000", "20000" and "20000.00" are one
// figure; an empty text is 0.
bool sameDiscount(const std::string& a, const std::string& b)
{
    // Identical texts count as equal even when neither can be read as a number.
    if (a == b)
        return true;
    platform::Currency x, y;
    // A text that is neither empty nor readable makes the pair differ, so OnPrintParamsChanged
    // then loads the block's text into the field. "20,000" against "20000.00" reads as 20000 on
    // both sides and counts as unchanged.
    const bool readA = a.empty() || TextToCurrency(x, a);
    const bool readB = b.empty() || TextToCurrency(y, b);
    return readA && readB && x == y;
}

} // namespace

// The result is true in every case, even after a failed read, so a caller cannot tell from it
// whether m_estimate is fresh.
bool CHyosiInpView::LoadEstimateTotal()
{
    try {
        // The cover:: qualifier is required: inside the class the plain name finds this member,
        // which takes no arguments.
        if (const std::optional<platform::Currency> total =
                cover::LoadEstimateTotal(m_services.records, m_doc.filePath()))
            m_estimate = *total;
    } catch (const platform::db::DbException& e) {
        // The failure is reported here and goes no further; m_estimate keeps its last figure and
        // the caller computes with that.
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
    }
    return true;
}

// Sets the field up again from the current settings without losing its content: the text is taken
// first and put back last, so it passes through the new rules.
void CHyosiInpView::applyDiscountRules()
{
    const settings::EstSetData& s = estSettings();
    const std::string text = m_discountEdit->GetText();
    // While the flag is set, the field's hooks ignore changes, so restoring the text is not taken
    // for typing. The earlier value is kept and put back, because a caller may already have set
    // the flag.
    const bool setting = std::exchange(m_settingDiscount, true);
    m_discountEdit->SetIMEControl(true, 0);
    m_discountEdit->SetNumericInput(13, s.Kingaku.MKeta, s.Kingaku.Marume, true, true);
    m_discountEdit->SetAcceptDrop(true);
    m_discountEdit->SetWantEnter(false);
    m_discountEdit->SetWantTab(true);
    m_discountEdit->ApplyStyles(true);
    m_discountEdit->SetText(text);
    m_settingDiscount = setting;
}

bool CHyosiInpView::ComputeAmounts(bool refresh)
{
    const estdata::ColumnRounding rounding(estSettings());
    const bool discountOn = m_discountCheck->isChecked();
    const bool taxOn = m_taxCheck->isChecked();
    // The one calculation comes before any member or control is touched. If it throws, the band
    // still shows the previous amounts, and callers rely on this when they only report the
    // overflow.
    const CoverAmounts amounts =
        computeCoverAmounts(m_estimate, discountOn, m_discountEdit->GetText(), taxOn, rounding);
    m_discountOn = discountOn;
    m_taxOn = taxOn;
    m_taxLabel->setText(QString::fromStdString(amounts.taxLabel));
    m_taxText = amounts.taxText;
    m_totalText = amounts.totalText;
    m_estimateEdit->setText(QString::fromStdString(amounts.estimateText));
    // Callers pass false while the user is still typing, so the linked texts are not renewed at
    // every keystroke; leaving the field renews them.
    if (refresh)
        RefreshLinkedItems();
    showAmounts();
    return true;
}

void CHyosiInpView::showAmounts()
{
    m_taxEdit->setText(QString::fromStdString(m_taxText));
    m_totalEdit->setText(QString::fromStdString(m_totalText));
}

void CHyosiInpView::OnAmountsChanged()
{
    if (!m_initialised)
        return;
    // The new estimate is in m_estimate before the calculation runs, so it stays there even when
    // an overflow leaves the old texts on show.
    LoadEstimateTotal();
    try {
        ComputeAmounts(true);
    } catch (const CCalcException& e) {
        // The band keeps what it showed; the engine says why.
        m_services.prompter.MessageBox(e.what(), {}, framework::MB_OK | framework::MB_ICONSTOP);
    }
    applyDiscountRules();
}

void CHyosiInpView::OnPrintParamsChanged()
{
    if (!m_initialised || m_destroyed)
        return;
    const settings::PrtParamData& block = estSettings().PrintParam;
    const bool discountOn = block.PrtDiscount != 0;
    const bool taxOn = block.PrtTax != 0;
    // Nothing is touched when the band already agrees with the block, so a plain activation
    // neither rewrites the discount text nor recomputes. A field showing "20,000" with "20000" in
    // the block stops here if both check boxes match.
    if (m_discountCheck->isChecked() == discountOn && m_taxCheck->isChecked() == taxOn &&
        sameDiscount(m_discountEdit->GetText(), block.Discount))
        return;
    m_discountCheck->setChecked(discountOn);
    m_taxCheck->setChecked(taxOn);
    const bool setting = std::exchange(m_settingDiscount, true);
    m_discountEdit->SetText(block.Discount);
    m_settingDiscount = setting;
    m_discountEdit->setEnabled(discountOn && !readOnlyFile());
    m_discountLabel->setEnabled(discountOn && !readOnlyFile());
    m_taxEdit->setEnabled(taxOn && !readOnlyFile());
    m_taxLabel->setEnabled(taxOn && !readOnlyFile());
    try {
        ComputeAmounts(true);
    } catch (const CCalcException& e) {
        // The band keeps the amounts it showed; the engine says why.
        m_services.prompter.MessageBox(e.what(), {}, framework::MB_OK | framework::MB_ICONSTOP);
    }
}

// The conditional yields a reference to one of the two block fields, which is then assigned. This
// changes the block in memory only; SavePrintBlock writes it to the file.
void CHyosiInpView::storeChoice(bool discount, bool on)
{
    settings::PrtParamData& block = estSettings().PrintParam;
    (discount ? block.PrtDiscount : block.PrtTax) = on ? 1 : 0;
}

void CHyosiInpView::OnDiscountPrint()
{
    const bool old = m_discountOn;
    const bool now = m_discountCheck->isChecked();
    m_discountOn = now;
    // With Ctrl held, the block and the amounts stay as they are. The box keeps its new state,
    // which the next ComputeAmounts reads.
    if (!ctrlHeld()) {
        storeChoice(true, now);
        try {
            ComputeAmounts(true);
            // Raised only once the calculation has succeeded, so a choice that is rolled back does
            // not mark the file from here.
            if (now != old)
                raiseModified();
        } catch (const CCalcException&) {
            m_services.prompter.MessageBox(kChoiceOverflowText, kInputErrorCaption,
                                           framework::MB_OK | framework::MB_ICONSTOP);
            // Check box, member and block must go back together. The amount texts need no
            // restoring, since the failed calculation never reached them.
            m_discountCheck->setChecked(old);
            m_discountOn = old;
            storeChoice(true, old);
        }
    }
    m_discountEdit->setEnabled(m_discountOn);
    m_discountLabel->setEnabled(m_discountOn);
}

void CHyosiInpView::OnTaxPrint()
{
    const bool old = m_taxOn;
    const bool now = m_taxCheck->isChecked();
    m_taxOn = now;
    if (!ctrlHeld()) {
        // The comparison has to come before storeChoice, which would make both sides equal.
        if ((estSettings().PrintParam.PrtTax != 0) != now)
            raiseModified();
        storeChoice(false, now);
        try {
            ComputeAmounts(true);
        } catch (const CCalcException&) {
            m_services.prompter.MessageBox(kChoiceOverflowText, kInputErrorCaption,
                                           framework::MB_OK | framework::MB_ICONSTOP);
            m_taxCheck->setChecked(old);
            m_taxOn = old;
            storeChoice(false, old);
        }
    }
    // Reads the member, not the local value, so after a rollback the controls follow the restored
    // choice.
    m_taxEdit->setEnabled(m_taxOn);
    m_taxLabel->setEnabled(m_taxOn);
}

void CHyosiInpView::discountOverflow()
{
    // The discount goes back to 0, in the field and in the block, and the user types it again.
    const bool setting = std::exchange(m_settingDiscount, true);
    m_discountEdit->SetText(m_discountEdit->resetText());
    estSettings().PrintParam.Discount = m_discountEdit->resetText();
    try {
        ComputeAmounts(false);
    } catch (const CCalcException&) {
        // Without a discount the amounts were shown before: nothing else can overflow here.
    }
    // The flag is still set while the message is open, so the focus lost to the box does not run
    // OnDiscountKillFocus and its calculation again.
    m_services.prompter.MessageBox(kDiscountOverflowText, kInputErrorCaption,
                                   framework::MB_OK | framework::MB_ICONSTOP);
    m_settingDiscount = setting;
    QPointer<CHyosiNebikiEdit> field(m_discountEdit);
    // The focus returns only from the event loop, after the current focus or text event has
    // finished. The timer is dropped if the view goes first, and the guarded pointer covers a
    // field that has been deleted.
    QTimer::singleShot(0, this, [field] {
        if (field && field->isEnabled())
            field->setFocus(Qt::OtherFocusReason);
    });
}

void CHyosiInpView::OnDiscountTextChanged()
{
    if (!m_initialised || m_settingDiscount || ctrlHeld())
        return;
    const std::string typed = m_discountEdit->GetText();
    settings::PrtParamData& block = estSettings().PrintParam;
    // The block follows each change, but the file is not marked here; OnDiscountChar does that for
    // typed characters.
    if (typed != block.Discount)
        block.Discount = typed;
    try {
        ComputeAmounts(false);
    } catch (const CCalcException&) {
        discountOverflow();
    }
}

void CHyosiInpView::OnDiscountKillFocus()
{
    if (!m_initialised || m_settingDiscount || m_destroyed || ctrlHeld())
        return;
    const std::string typed = m_discountEdit->GetText();
    settings::PrtParamData& block = estSettings().PrintParam;
    // Usually equal, because OnDiscountTextChanged has already copied the text. A difference
    // remains when that hook was skipped, for example when the text changed while Ctrl was down,
    // and is then stored and marked here.
    if (typed != block.Discount) {
        block.Discount = typed;
        raiseModified();
    }
    try {
        ComputeAmounts(true);
    } catch (const CCalcException&) {
        discountOverflow();
    }
}

void CHyosiInpView::OnDiscountChar()
{
    if (m_initialised && !m_settingDiscount && !ctrlHeld())
        raiseModified();
}

bool CHyosiInpView::SavePrintBlock()
{
    // Covers in any other mode store nothing here and get false, as does a file whose type cannot
    // be determined.
    if (!m_initialised || m_doc.mode() != CHyosiDoc::EstimateCover)
        return false;
    const std::optional<framework::FileKind> kind = settings::GetEstFileType(m_doc.filePath());
    if (!kind)
        return false;
    settings::PrtParamData& block = estSettings().PrintParam;
    // The discount is taken from the field once more, since changes made with Ctrl held may not
    // have reached the block; the two check choices are written as the block holds them.
    block.Discount = m_discountEdit->GetText();
    try {
        CPrtParamSet(m_services.records)
            .SaveParam(m_doc.filePath(), *kind == framework::FileKind::Estimate ? "見積書" : "原本", block,
                       1);
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CHyosiInpView::onCommand(int id)
{
    // Save stores the block first; the main window's Save runs after it (the command goes on).
    if (id == ID_FILE_SAVE) {
        // An unmodified file skips the write. The result is not used: a failed write has already
        // been reported, and the command goes on to the main window either way.
        if (m_services.modifiedFlags.isModified(m_doc.filePath()))
            SavePrintBlock();
        return false;
    }
    return framework::View::onCommand(id);
}

} // namespace cover
