// CEstFrame: the MDI child frame of a detail window: its toolbar and its totals bar (which the view
// places around its grid), the drop target that brings it to the front, and the private change
// messages of the estimate, which it hands to its view and document.
#pragma once

#include "framework/ChildFrame.h"
#include "platform/currency/Currency.h"

#include <QPointer>
#include <functional>
#include <string>

class CEstView;
class EstTotalsBar;
class QAction;
class QMenu;
class QToolBar;

namespace services {
struct WindowServices;
}

class CEstFrame : public framework::ChildFrame
{
public:
    // restoringWindows (may be empty): whether the windows of the last exit are being reopened.
    explicit CEstFrame(services::WindowServices& services, std::function<bool()> restoringWindows = {});
    ~CEstFrame() override;

    // Made on first use; the view lays them out around its grid (and takes them along into a pane).
    // copyBuffer (fixed by the first call): the totals bar of the copy buffer (position only).
    QToolBar* toolBar();
    EstTotalsBar* totalsBar(bool copyBuffer = false);
    // The actions of the toolbar follow the view's update handlers.
    void UpdateToolBar();

    // "%5ld/%5ld": index + 1 and pages, or index + 1 and count when pages is -1.
    void ShowCursorPos(long count, long index, long pages);
    // The amounts as the estimate shows them (its amount decimals and rounding, separators, decimals
    // padded with zeros; Null: empty), the subtotal profit and its rate in percent. decimals and
    // marume: the estimate's amount column.
    void ShowAmountTotals(const platform::Currency& estimate, const platform::Currency& cost,
                          const platform::Currency& estimateSubtotal, const platform::Currency& costSubtotal,
                          int decimals, int marume);
    // Subtotal fields shown for a subtotal mode above 0; the captions by the modes.
    void SetTotalLabels(int subtotalMode, int pageMode);

    // A frame of the master-ledger pane, or of a view moved into the tree pane, is never shown.
    void setNeverShown(bool never);
    bool isNeverShown() const { return m_neverShown; }
    void setVisible(bool visible) override;

    CEstView* estView() const;

    // The window's size and place (maximised or minimised) for the next start that brings back the
    // windows: written to the KoSyuWinDt table of file under the work type the window shows, with
    // the split's ratio (the upper pane's share, 0 when not split) and no name. False when the window
    // is not shown in the MDI area or the file could not be written.
    bool StorePlacement(const std::string& file);
    // The placement stored for the shown work type in the window's own file, applied, the split too;
    // false when there is none. The first show does this while the windows of the last exit are being
    // reopened.
    bool ApplyStoredPlacement();

    // The frame's menu (a right-click on its totals bar) at the screen point: "ヘルプ(&H)", the
    // window's help (32862, topic 362) at that point.
    void ShowContextMenu(const QPoint& global);
    QMenu* BuildContextMenu(QWidget* parent);

    std::intptr_t onMessage(framework::Message& message) override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    services::WindowServices& m_services;
    QPointer<QToolBar> m_toolBar;
    QPointer<EstTotalsBar> m_totalsBar;
    bool m_neverShown = false;
    QPoint m_contextPoint; // where the frame's menu was last opened
    std::function<bool()> m_restoringWindows;
    bool m_placementChecked = false; // the first show looked for a stored placement
};
