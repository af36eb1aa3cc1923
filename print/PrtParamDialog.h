// PrtParamDialog: what the print dialog and the output dialog share around their PrtParamPanel: the
// window's print parameters they edit, the discount and tax they write into them at once (the file's
// cover windows are told; Esc puts them back), the simple-estimate mode, the selection window of work
// types and covers with the covers it offers, and Cancel, which keeps the choices for the window's
// next dialog.
#pragma once

#include "framework/core/FileKind.h"
#include "print/PrtParamPanel.h"
#include "print/model/PrintSelection.h"
#include "settings/PrtParamData.h"
#include "widgets/DialogX.h"

#include <memory>

namespace print {

class CPrtKosyuSltDlg;
class EstimateWindow;

class PrtParamDialog : public CDialogX
{
public:
    ~PrtParamDialog() override;

    // The print parameters from the controls into the block (false after a range message).
    virtual bool GetParams(settings::PrtParamData& params) = 0;
    // The selection window's cover change.
    void SetCoverMode(int kind, bool printCovers);
    // Tells the cover windows of the file that discount or tax changed
    // (services::CoverWindow::kPrintChoicesMessage).
    void RefreshCoverViews();

    // The selection the job walks (the selection window's marks).
    const PrintSelection& selection() const;
    CPrtKosyuSltDlg* selectionWindow() const { return m_selectionWindow.get(); }
    PrtParamPanel* panel() const { return m_panel; }

protected:
    PrtParamDialog(int idd, EstimateWindow& window, QWidget* parent);

    // The panel's host as both dialogs have it: the cover options mark the standard cover in the
    // selection window, discount and tax go into the block at once. The dialog adds how its selection
    // window shows.
    PrtParamPanel::Host panelHost();
    // The selection of the window's work types, with covers where the file kind and form group have
    // them; from a detail window (origin 1) only its work type kosyuId is marked.
    PrintSelection::Options selectionOptions(int origin, long kosyuId) const;
    void createSelectionWindow(const PrintSelection::Options& options);
    // 工種選択ウインドウ: the selection window comes forward with the keyboard where it had it in the
    // window (its list, unless the user went to its buttons).
    void bringSelectionForward();
    // The covers the selection window found, offered on the panel with the kind last marked.
    void offerStartCovers();
    // The simple-estimate mode of the estimate on the panel and in the block; true when it is on.
    bool applySimpleMode();
    // Cancel: the choices stay with the window for its next dialog; nothing is saved.
    void onCancel();
    // Esc stores nothing: what the totals wrote at once is put back.
    void reject() override;

    EstimateWindow& m_window;
    settings::PrtParamData& m_block;   // the window's print parameters
    settings::PrtParamData m_original; // as the dialog found them (Esc puts them back)
    framework::FileKind m_fileKind = framework::FileKind::Estimate;
    std::unique_ptr<CPrtKosyuSltDlg> m_selectionWindow;
    PrtParamPanel* m_panel = nullptr;
};

} // namespace print
