// PrtParamDialog: the part the print dialog and the output dialog share.
#include "print/PrtParamDialog.h"

#include "framework/ChildFrame.h"
#include "framework/MessageEvent.h"
#include "framework/View.h"
#include "print/EstimateWindow.h"
#include "print/PrtKosyuSltDlg.h"
#include "print/model/FormTblSet.h"
#include "print/model/PrintDialogLogic.h"
#include "services/CoverWindow.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"

#include <QCheckBox>

namespace print {

// The block is a reference into the window's settings, so a write to it takes effect there at
// once, while the original is a copy taken before the dialog changes anything. The panel pointer
// stays null and the selection window empty until they are set later, so methods that use them
// without a test must wait for that.
PrtParamDialog::PrtParamDialog(int idd, EstimateWindow& window, QWidget* parent)
    : CDialogX(idd, parent), m_window(window), m_block(window.settings().PrintParam),
      m_original(window.settings().PrintParam), m_fileKind(window.fileKind())
{
}

PrtParamDialog::~PrtParamDialog() = default;

// Leaves kosyuSelectChanged and showSelection unset for the dialog to add. The callbacks capture
// this dialog, so they must not be called after it is gone.
PrtParamPanel::Host PrtParamDialog::panelHost()
{
    PrtParamPanel::Host host;
    host.coverOptionsChanged = [this](int kind, bool printCovers) {
        // A cover option can be reported before createSelectionWindow has run; there is then
        // nothing to mark.
        if (m_selectionWindow)
            m_selectionWindow->SetCoverMark(kind, printCovers);
    };
    host.amountsChanged = [this](int prtDiscount, int prtTax, const std::string& discount) {
        // All three values go into the block before the cover windows are told of a change.
        m_block.PrtDiscount = prtDiscount;
        m_block.PrtTax = prtTax;
        m_block.Discount = discount;
        RefreshCoverViews();
    };
    return host;
}

PrintSelection::Options PrtParamDialog::selectionOptions(int origin, long kosyuId) const
{
    const bool continuous = m_window.settings().DefFormGrpName == CFormTblSet::kContinuousGroup;
    PrintSelection::Options options;
    options.withCovers = m_fileKind == framework::FileKind::Estimate && !continuous;
    // Only origin 1 passes the work type on; for other origins the id is dropped and 0 is used.
    options.onlyKosyuId = origin == 1 ? kosyuId : 0;
    return options;
}

void PrtParamDialog::createSelectionWindow(const PrintSelection::Options& options)
{
    PrintSelectionModel::Listener toWindow;
    toWindow.markChanged = [this](const SelectionNode& node, bool marked) {
        m_window.setPrintMark(node, marked);
    };
    toWindow.standardChanged = [this](const std::string& name, int kind) {
        m_window.setStandardPrintCover(name, kind);
    };
    CPrtKosyuSltDlg::Owner owner;
    owner.coverChanged = [this](int kind, bool marked) { SetCoverMode(kind, marked); };
    // Unchecking fires the panel's toggled handler, which disables the selection button and cover
    // options and tells the host.
    owner.hidden = [this] { m_panel->kosyuSelectCheck()->setChecked(false); };
    // The window has two owners, this pointer and the Qt parent. The member is destroyed before
    // the base class deletes its children, so it is deleted once.
    m_selectionWindow = std::make_unique<CPrtKosyuSltDlg>(
        m_window.selection(options), std::move(toWindow), std::move(owner),
        m_window.windowServices().settings.Sys().Option.ShowToolTip == 1, this);
}

void PrtParamDialog::bringSelectionForward()
{
    // The window is made active, never given the focus itself: that would take the keys from its list.
    m_selectionWindow->show();
    m_selectionWindow->raise();
    m_selectionWindow->activateWindow();
}

void PrtParamDialog::offerStartCovers()
{
    const CoverState covers = m_selectionWindow->startState();
    m_panel->SetCoversAvailable(covers.hasEstimateCover, covers.hasInvoiceCover,
                                m_window.settings().DefFormGrpName == CFormTblSet::kContinuousGroup);
    // The kind last marked stands only if both covers exist. With markedKind 1 but only an
    // estimate cover, kind 0 is offered; with no cover at all it is -1.
    int coverKind = covers.markedKind;
    if (!covers.hasEstimateCover)
        coverKind = covers.hasInvoiceCover ? 1 : -1;
    else if (!covers.hasInvoiceCover)
        coverKind = 0;
    SetCoverMode(coverKind, covers.coverMarked);
}

bool PrtParamDialog::applySimpleMode()
{
    const bool simple = m_window.settings().AllPrint == 1;
    m_panel->ApplySimpleMode(simple);
    if (simple)
        ForceSimpleParams(m_block);
    return simple;
}

void PrtParamDialog::SetCoverMode(int kind, bool printCovers)
{
    m_panel->SetCoverMode(kind == 0 || kind == 1 ? kind : -1, printCovers);
}

void PrtParamDialog::RefreshCoverViews()
{
    for (const services::CWindowMap* entry :
         m_window.windowServices().windowMap.WindowsOfFile(m_window.workPath()))
        if (entry->key.kind == services::WindowKind::Cover && entry->frame)
            framework::postMessage(entry->frame.data(), // the frame hands it on
                                   services::CoverWindow::kPrintChoicesMessage);
}

const PrintSelection& PrtParamDialog::selection() const
{
    return m_selectionWindow->selection();
}

void PrtParamDialog::onCancel()
{
    // A value out of range keeps the dialog open, with the block unchanged by this call.
    if (!GetParams(m_block))
        return;
    m_selectionWindow->hide();
    // Ends through done, not reject, because reject would put the old discount and tax back.
    done(Rejected);
}

void PrtParamDialog::reject()
{
    // Only the three fields that amountsChanged writes are restored, and this comes before the
    // refresh so that the cover windows are told after the old values are back.
    m_block.PrtDiscount = m_original.PrtDiscount;
    m_block.PrtTax = m_original.PrtTax;
    m_block.Discount = m_original.Discount;
    RefreshCoverViews();
    m_selectionWindow->hide();
    done(Rejected);
}

} // namespace print
