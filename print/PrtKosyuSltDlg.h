// CPrtKosyuSltDlg: the print selection window (dialog 389 "印刷工種選択"): the covers and work types of
// the estimate with a printer mark on each that prints. The print dialog and the output dialog each
// keep one and show it while their "選択した工種" check is on. Marks are kept with the estimate window
// at once; OK and Cancel only hide the window.
#pragma once

#include "print/PrintSelectionModel.h"
#include "print/model/PrintDialogLogic.h"

#include <QDialog>
#include <functional>

class QPushButton;

namespace print {

class CKosyuSelectTree;

class CPrtKosyuSltDlg : public QDialog
{
public:
    enum { IDD = 389 };
    static constexpr int IDC_TREE = 1264;
    static constexpr int IDC_MENU_BUTTON = 385;
    static constexpr QRgb kBackground = 0xFFD2FFD2; // RGB(210, 255, 210)

    // What the owning dialog hears: a cover marked or unmarked here, and the window hidden by OK or
    // Cancel (the owner unchecks its selection check).
    struct Owner
    {
        std::function<void(int kind, bool marked)> coverChanged;
        std::function<void()> hidden;
    };

    // selection: built by the estimate window (for one work type: that one marked only);
    // window: where marks and the standard cover go (the estimate window's nodes).
    CPrtKosyuSltDlg(PrintSelection selection, PrintSelectionModel::Listener window, Owner owner,
                    bool showToolTips, QWidget* parent = nullptr);
    ~CPrtKosyuSltDlg() override;

    // The covers as the window opened: which kinds exist, whether one is marked and of which kind, and
    // which kinds have a standard cover.
    const CoverState& startState() const { return m_start; }
    // The marks as they stand (the job walks these).
    const PrintSelection& selection() const { return m_model->selection(); }
    PrintSelectionModel& model() { return *m_model; }
    CKosyuSelectTree* tree() const { return m_tree; }
    QPushButton* menuButton() const { return m_menuButton; }

    // The print dialog's cover options: marks or unmarks the standard cover of the kind as a click.
    void SetCoverMark(int kind, bool on);

protected:
    void accept() override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();
    void onCurrentChanged();

    PrintSelectionModel* m_model;
    Owner m_owner;
    CoverState m_start;
    CKosyuSelectTree* m_tree;
    QPushButton* m_menuButton;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace print
