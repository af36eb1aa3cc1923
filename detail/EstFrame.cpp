// The detail frame.
#include "detail/EstFrame.h"

#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EstDoc.h"
#include "data/EstUpdateData.h"
#include "data/KosyuWinDt.h"
#include "detail/DetailCommands.h"
#include "detail/DetailDocument.h"
#include "detail/EstTotalsBar.h"
#include "detail/EstView.h"
#include "framework/core/CommandUi.h"
#include "platform/currency/Decimal6.h"
#include "platform/currency/NumberText.h"
#include "platform/text/Format.h"
#include "services/PaneHost.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/RoundingMode.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <memory>

namespace {

// Surrounds a detail view with a toolbar and a totals bar, turns its numbers into the texts shown
// there, and passes notices of changed data or settings on to the view and its document. Both bars
// are made on first request, and the calls that fill them do nothing before that. The view is
// looked up afresh for each use, and a frame without one skips the work. The window's place is
// stored under the work type shown, and is looked for once, at the first real show.
struct ToolCommand
{
    int id;
    const char* text;
};
constexpr ToolCommand kToolCommands[] = {
    {detail::IDM_UPPERWINDOW, "上の階層"},
    {detail::IDM_LOWERWINDOW, "下の階層"},
    {detail::ID_LOWER_DETAIL, "下層明細"},
};

// A Null amount gives an empty text, so it looks different from a zero. Other values are rounded
// to the given decimals, with the threshold that belongs to marume.
std::string amountText(const platform::Currency& value, int decimals, int marume)
{
    if (value.status() == platform::Currency::Status::Null)
        return {};
    return FormatNumber(CurrencyToText(value), -1, decimals, settings::RoundingThreshold(marume),
                        kFormatSeparators | kFormatPadZeroDecimals);
}

} // namespace

// The callback is stored here and asked at the first show, so its answer is the one that holds at
// that moment.
CEstFrame::CEstFrame(services::WindowServices& services, std::function<bool()> restoringWindows)
    : m_services(services), m_restoringWindows(std::move(restoringWindows))
{
    // Without this Qt delivers no drag events to the frame, and dragEnterEvent could not bring the
    // window forward.
    setAcceptDrops(true);
    // The help opens at the point ShowContextMenu stored last; before any menu was opened that
    // point is (0, 0).
    commandMap().on(detail::ID_FRAME_HELP, [this] {
        m_services.panes.ShowContextHelpAt(362, m_contextPoint.x(), m_contextPoint.y());
    });
}

CEstFrame::~CEstFrame() = default;

// Null when the frame has no view or the view is of another class; callers test for it.
CEstView* CEstFrame::estView() const
{
    return dynamic_cast<CEstView*>(view());
}

QToolBar* CEstFrame::toolBar()
{
    // The QPointer becomes null when the toolbar is destroyed, for example by a parent widget that
    // owned it, and the next call then builds a new one.
    if (!m_toolBar) {
        m_toolBar = new QToolBar(QStringLiteral("標準"));
        m_toolBar->setObjectName(QStringLiteral("明細表示"));
        for (const ToolCommand& command : kToolCommands) {
            QAction* action = m_toolBar->addAction(QString::fromUtf8(command.text));
            action->setData(command.id);
            // The id is copied into the handler. The view is looked up at the click, so the
            // command goes to whatever view the frame has by then.
            QObject::connect(action, &QAction::triggered, m_toolBar, [this, id = command.id] {
                if (framework::View* shown = view())
                    shown->onCommand(id);
                // The command may have changed what the buttons can do; this updates them at once
                // instead of at the next timer tick.
                UpdateToolBar();
            });
        }
        // While it shows, the buttons follow the list's state every moment, as the main window keeps
        // its bars: a lower level made or undone from a menu changes what they run on.
        auto* follow = new QTimer(m_toolBar);
        // Five updates a second.
        follow->setInterval(200);
        QObject::connect(follow, &QTimer::timeout, m_toolBar, [this] { UpdateToolBar(); });
        QObject::connect(m_toolBar, &QToolBar::visibilityChanged, follow, [this, follow](bool shown) {
            if (shown) {
                // The first tick comes 200 ms after the start, so the buttons are set right away
                // when the bar appears. Hiding it stops the timer.
                UpdateToolBar();
                follow->start();
            } else {
                follow->stop();
            }
        });
    }
    return m_toolBar;
}

void CEstFrame::UpdateToolBar()
{
    if (!m_toolBar || !view())
        return;
    for (QAction* action : m_toolBar->actions()) {
        framework::CommandUi ui(action->data().toInt());
        // The view's update handler decides if it answers and sets a state. Otherwise a button is
        // enabled exactly when the view has a handler for its command.
        if (view()->onUpdateCommand(ui) && ui.enabled())
            action->setEnabled(*ui.enabled());
        else
            action->setEnabled(view()->hasCommandHandler(ui.id()));
    }
}

EstTotalsBar* CEstFrame::totalsBar(bool copyBuffer)
{
    // copyBuffer matters only when a bar is made here; with a bar in place the argument is
    // ignored.
    if (!m_totalsBar) {
        m_totalsBar = new EstTotalsBar(copyBuffer);
        m_totalsBar->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(m_totalsBar, &QWidget::customContextMenuRequested, m_totalsBar,
                         [this](const QPoint& pos) { ShowContextMenu(m_totalsBar->mapToGlobal(pos)); });
    }
    return m_totalsBar;
}

// The menu belongs to parent, which deletes it unless the caller does so earlier, as
// ShowContextMenu does.
QMenu* CEstFrame::BuildContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* help = menu->addAction(QStringLiteral("ヘルプ(&H)"));
    help->setData(detail::ID_FRAME_HELP);
    QObject::connect(help, &QAction::triggered, menu, [this] { onCommand(detail::ID_FRAME_HELP); });
    return menu;
}

void CEstFrame::ShowContextMenu(const QPoint& global)
{
    // Stored before the menu runs, because the help command is carried out inside exec and reads
    // this point.
    m_contextPoint = global;
    std::unique_ptr<QMenu> menu(BuildContextMenu(this));
    menu->exec(global);
}

void CEstFrame::ShowCursorPos(long count, long index, long pages)
{
    if (!m_totalsBar)
        return;
    // index counts from 0. With index 4 and count 120 the field reads "    5/  120" when pages is
    // -1, and "    5/    7" when pages is 7.
    m_totalsBar->setText(EstTotalsBar::Position,
                         platform::Format("%5ld/%5ld", index + 1, pages == -1 ? count : pages));
}

void CEstFrame::ShowAmountTotals(const platform::Currency& estimate, const platform::Currency& cost,
                                 const platform::Currency& estimateSubtotal,
                                 const platform::Currency& costSubtotal, int decimals, int marume)
{
    // The copy buffer's bar shows the position only, so amounts are not written to it.
    if (!m_totalsBar || m_totalsBar->isCopyBuffer())
        return;
    m_totalsBar->setText(EstTotalsBar::EstimateAmount, amountText(estimate, decimals, marume));
    m_totalsBar->setText(EstTotalsBar::CostAmount, amountText(cost, decimals, marume));
    m_totalsBar->setText(EstTotalsBar::EstimateSubtotal, amountText(estimateSubtotal, decimals, marume));
    m_totalsBar->setText(EstTotalsBar::CostSubtotal, amountText(costSubtotal, decimals, marume));
    CEstView* shown = estView();
    CEstDoc* doc = shown ? shown->estDoc() : nullptr;
    if (!doc)
        return;
    try {
        platform::Currency profit;
        // The subtraction goes through the estimate's own engine as an amount-column calculation.
        // If it throws, the four amounts above are already new, while profit and rate stay as they
        // were.
        doc->GetEngine().SubtractValues(estimateSubtotal, costSubtotal, &profit,
                                        CEstLineEngine::ColumnAmount);
        m_totalsBar->setText(EstTotalsBar::Profit, amountText(profit, decimals, marume));
        std::string rate = "0";
        // A zero subtotal would mean dividing by zero, and a zero profit needs no division; both
        // leave the plain "0".
        if (CurrencySign(profit) != 0 && CurrencySign(estimateSubtotal) != 0) {
            // Profit as a percentage of the estimate subtotal. Subtotals of 3 and 2 give a profit
            // of 1, 100 / 3 = 33.333333 at six decimals, and the text "33.33".
            const platform::Decimal6 percent = platform::Decimal6::quotient(
                profit * 100, estimateSubtotal, 6, platform::Rounding::HalfAwayFromZero);
            rate = FormatNumber(percent.format(), -1, 2, 5, kFormatSeparators | kFormatPadZeroDecimals);
        }
        m_totalsBar->setText(EstTotalsBar::Rate, rate);
    } catch (const CCalcException&) {
        // The fields keep what they showed.
    }
}

void CEstFrame::SetTotalLabels(int subtotalMode, int pageMode)
{
    if (!m_totalsBar)
        return;
    // The copy buffer's bar gets just the position caption below; the subtotal fields and profit
    // captions are left alone.
    if (!m_totalsBar->isCopyBuffer()) {
        for (const int id : {EstTotalsBar::EstimateSubtotal, EstTotalsBar::CostSubtotal,
                             EstTotalsBar::SubtotalCaption1, EstTotalsBar::SubtotalCaption2})
            m_totalsBar->setFieldVisible(id, subtotalMode > 0);
        m_totalsBar->setText(EstTotalsBar::ProfitCaption, subtotalMode != 0 ? "小計粗利額" : "全体粗利額");
        m_totalsBar->setText(EstTotalsBar::RateCaption, subtotalMode != 0 ? "小計利益率" : "全体利益率");
    }
    m_totalsBar->setText(EstTotalsBar::PositionCaption, pageMode == 1 ? "  行数 / 頁数 " : "ｶｰｿﾙ位置/行数");
}

// Passing false lifts the ban but does not show the frame; that takes a later setVisible(true).
void CEstFrame::setNeverShown(bool never)
{
    m_neverShown = never;
    if (never)
        hide();
}

void CEstFrame::setVisible(bool visible)
{
    // A request to show a banned frame becomes a request to hide it, and does not count as the
    // first show.
    visible = visible && !m_neverShown;
    if (visible && !m_placementChecked) {
        // Set before the placement is applied, so a nested show cannot start this again. It is set
        // even when no windows are being restored, so a later show does not move the window.
        m_placementChecked = true;
        if (m_restoringWindows && m_restoringWindows())
            ApplyStoredPlacement();
    }
    framework::ChildFrame::setVisible(visible);
}

bool CEstFrame::StorePlacement(const std::string& file)
{
    // Nothing is stored without a work type to file it under (list id 0), for a hidden frame, or
    // when the view has been moved to another parent and this frame no longer holds it.
    CEstView* shown = estView();
    if (!shown || shown->shownListId() == 0 || file.empty() || m_neverShown || isHidden() || !mdiArea() ||
        shown->parentWidget() != this)
        return false;
    // A failure leaves the window to come back at its default place. The ratio is the split's (0: not
    // split).
    return StoreWindowPlacement(m_services.records, file, shown->shownListId(), CurrentPlacement(), "",
                                shown->SplitRatio());
}

bool CEstFrame::ApplyStoredPlacement()
{
    CEstView* shown = estView();
    const detail::DetailDocument* document = shown ? shown->detailDocument() : nullptr;
    if (!document || shown->shownListId() == 0 || !mdiArea())
        return false;
    // Starts at 0, which stands for a window that is not split.
    double ratio = 0;
    const std::optional<platform::WindowPlacement> placement = LoadWindowPlacement(
        m_services.records, document->request().filePath, shown->shownListId(), "", &ratio);
    if (!placement)
        return false;
    ApplyPlacement(*placement);
    shown->SetSplitRatio(ratio);
    return true;
}

std::intptr_t CEstFrame::onMessage(framework::Message& message)
{
    CEstView* shown = estView();
    if (!shown)
        return 0;
    // One notice can carry several flags. They are tested one after another, not as alternatives,
    // so a single message may rename, recalculate and reload the cell. A message without the
    // expected payload is ignored.
    if (message.id == services::WindowMap::kUpdateMessage) {
        const EstUpdateData* notice = message.payload.get<EstUpdateData>();
        if (!notice)
            return 0;
        // The level is held within 0 to 8 before it is used as an index; a level of 12 would read
        // entry 8.
        if (notice->m_flags & EstUpdateData::NameChanged)
            shown->RefreshWorkTypeName(
                notice->m_nodeIds[static_cast<std::size_t>(std::clamp(notice->m_currentLevel, 0, 8))]);
        if ((notice->m_flags & EstUpdateData::TotalsChanged) && shown->estDoc())
            shown->estDoc()->OnLineUpdated(notice);
        if (notice->m_flags & EstUpdateData::ReloadCell)
            shown->ReloadEditText();
        if ((notice->m_flags & EstUpdateData::KeepCursor) && shown->isEditorShown())
            shown->SaveCursorState();
        if (notice->m_flags & EstUpdateData::ResetEditor)
            shown->ResetEditor();
        return 0;
    }
    if (message.id == detail::kSettingsChangedMessage) {
        shown->ReloadEstimateSettings();
        return 0;
    }
    return 0;
}

void CEstFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Dragging a file or lines over the window brings it to the front.
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    // The frame takes no drop itself; activating the window was all it wanted from the event.
    event->ignore();
}
