// The cover frame.
#include "cover/HyosiFrame.h"

#include "cover/HyosiDoc.h"
#include "cover/HyosiInpView.h"
#include "cover/HyosiView.h"
#include "data/EstUpdateData.h"
#include "data/KosyuWinDt.h"
#include "data/PrinterState.h"
#include "framework/CommandRouter.h"
#include "framework/MessageEvent.h"
#include "framework/View.h"
#include "framework/core/CommandUi.h"
#include "framework/core/Prompter.h"
#include "platform/text/Format.h"
#include "services/EstimateWindow.h"
#include "services/PaneHost.h"
#include "services/WindowMap.h"
#include "services/WindowServices.h"
#include "settings/SystemSettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace cover {

namespace {

// Frames never lay each other out from inside their own layout (a toggle re-lays out all of them).
bool g_toolbarLayoutGuard = false;

struct ToolCommand
{
    int id;
    const char* text;
};
// The cover toolbar: the input form, the work-type window, the print and preview of this cover and
// the recalculation.
constexpr ToolCommand kToolCommands[] = {
    {CHyosiFrame::ID_INPUT_FORM, "入力形式切替"},
    {CHyosiFrame::IDM_SHOWTREEWINDOW, "工種階層"},
    {0, nullptr},
    {CHyosiFrame::ID_COVER_PRINT, "印刷"},
    {CHyosiFrame::ID_COVER_PREVIEW, "印刷ﾌﾟﾚﾋﾞｭｰ"},
    {0, nullptr},
    {CHyosiFrame::ID_TREERECALC, "再計算"},
};

} // namespace

CHyosiFrame::CHyosiFrame(services::WindowServices& services, std::function<bool()> restoringWindows,
                         std::function<bool()> shuttingDown)
    : m_services(services), m_restoringWindows(std::move(restoringWindows)),
      m_shuttingDown(std::move(shuttingDown))
{
    setAcceptDrops(true);
    commandMap().on(ID_TOGGLE_TOOLBAR, [this] { ToggleToolBar(); });
    commandMap().on(ID_INPUT_FORM, [this] { ToggleInputForm(); });
    commandMap().onUpdate(ID_INPUT_FORM, [this](framework::CommandUi& ui) {
        ui.enable(CanToggleInputForm());
        ui.setCheck(m_showsInputView ? 1 : 0);
    });
    commandMap().onUpdate(ID_TOGGLE_TOOLBAR, [this](framework::CommandUi& ui) {
        ui.enable(true);
        ui.setCheck(m_toolBar && !m_toolBar->isHidden() ? 1 : 0);
    });
    commandMap().on(ID_FRAME_NOTHING, [] {});
    // 工種階層: the file's tree comes forward with this cover's node selected (not for a master).
    commandMap().on(IDM_SHOWTREEWINDOW, [this] { ShowTreeWindow(); });
    commandMap().onUpdate(IDM_SHOWTREEWINDOW,
                          [this](framework::CommandUi& ui) { ui.enable(estimateWindow() != nullptr); });
    // MDI activation: the list form takes the print block's choices again and gets its editor back;
    // the page of an estimate's cover keeps what is being typed when the window loses it.
    m_activationWatch = connect(this, &QMdiSubWindow::windowStateChanged, this,
                                [this](Qt::WindowStates before, Qt::WindowStates now) {
                                    const bool active = now.testFlag(Qt::WindowActive);
                                    scheduleToolBarUpdate();
                                    if (active == before.testFlag(Qt::WindowActive))
                                        return;
                                    if (!active && !m_showsInputView)
                                        if (CHyosiView* layout = estimateLayoutView())
                                            layout->CommitInPlaceEdit();
                                    if (!m_inputView || !m_showsInputView)
                                        return;
                                    if (active)
                                        m_inputView->OnPrintParamsChanged();
                                    m_inputView->OnMdiActivate(active);
                                });
}

CHyosiFrame::~CHyosiFrame()
{
    // The MDI window tells its last state change while it is taken apart, after this part of it.
    QObject::disconnect(m_activationWatch);
    QObject::disconnect(m_focusWatch);
    unregisterWindow();
}

CHyosiDoc* CHyosiFrame::hyosiDoc() const
{
    return view() ? dynamic_cast<CHyosiDoc*>(view()->GetDocument()) : nullptr;
}

CHyosiInpView* CHyosiFrame::inputView() const
{
    return m_inputView.data();
}

QToolBar* CHyosiFrame::toolBar() const
{
    return m_toolBar.data();
}

QWidget* CHyosiFrame::layoutPage() const
{
    return view();
}

// --- services::CoverWindow ---

void CHyosiFrame::openCover(const std::string& file, const std::string& name, int mode, int flag)
{
    if (CHyosiDoc* document = hyosiDoc())
        document->OpenHyosi(file, name, mode, flag);
}

void CHyosiFrame::setSaveOnClose(bool save)
{
    if (CHyosiDoc* document = hyosiDoc())
        document->setSaveOnClose(save);
}

void CHyosiFrame::renameCover(const std::string& newName)
{
    CHyosiDoc* document = hyosiDoc();
    if (!document)
        return;
    const std::string file = m_registeredFile.empty() ? document->filePath() : m_registeredFile;
    unregisterWindow();
    document->setCoverName(newName);
    registerWindow(file, newName);
    if (m_showsInputView && m_inputView)
        m_inputView->OnCoverRenamed();
    else
        document->SetTitle(document->mode() == CHyosiDoc::CoverMaster
                               ? platform::Format("表紙ﾏｽﾀｰ[%s]", newName.c_str())
                               : estimateTitle());
}

void CHyosiFrame::applyPrintChoices()
{
    if (m_showsInputView && m_inputView)
        m_inputView->OnPrintParamsChanged();
    else if (CHyosiView* layout = estimateLayoutView())
        layout->RefreshLinkedItems(); // the page's linked texts with the new discount and tax
}

// --- Opening ---

void CHyosiFrame::buildClientArea()
{
    if (m_stack)
        return;
    framework::View* layoutView = view();
    auto* client = new QWidget;
    auto* box = new QVBoxLayout(client);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_toolBar = new QToolBar(QStringLiteral("標準"), client);
    m_toolBar->setObjectName(QStringLiteral("表紙"));
    for (const ToolCommand& command : kToolCommands) {
        if (!command.text) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_toolBar->addAction(QString::fromUtf8(command.text));
        action->setData(command.id);
        action->setToolTip(QString::fromUtf8(command.text));
        connect(action, &QAction::triggered, this, [this, id = command.id] {
            m_services.router.execute(id);
            updateToolBarActions();
        });
    }
    m_toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolBar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(m_toolBar->mapToGlobal(pos)); });
    box->addWidget(m_toolBar);
    m_toolBarIdle = new QTimer(this);
    m_toolBarIdle->setInterval(kToolBarIdleMs);
    connect(m_toolBarIdle, &QTimer::timeout, this, [this] {
        if (isActiveWindowInArea())
            updateToolBarActions();
        else
            m_toolBarIdle->stop();
    });
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this] { scheduleToolBarUpdate(); });
    m_stack = new QStackedWidget(client);
    box->addWidget(m_stack, 1);
    setWidget(client); // the layout view leaves the frame's client area for the stack
    if (layoutView)
        m_stack->addWidget(layoutView);
    RecalcLayout();
}

void CHyosiFrame::registerWindow(const std::string& file, const std::string& cover)
{
    if (!m_registeredFile.empty())
        return;
    if (m_services.windowMap.AddWindowEntry(file, services::WindowKey::Cover(cover), this)) {
        m_registeredFile = file;
        m_registeredName = cover;
    }
}

void CHyosiFrame::unregisterWindow()
{
    if (m_registeredFile.empty())
        return;
    const services::CWindowMap* entry =
        m_services.windowMap.FindWindowEntry(m_registeredFile, services::WindowKey::Cover(m_registeredName));
    if (entry && entry->frame.data() == this)
        m_services.windowMap.RemoveWindowEntry(m_registeredFile,
                                               services::WindowKey::Cover(m_registeredName));
    m_registeredFile.clear();
    m_registeredName.clear();
}

std::string CHyosiFrame::estimateTitle() const
{
    CHyosiDoc* document = hyosiDoc();
    if (!document)
        return {};
    const settings::EstSetData& s = document->estimateSettings();
    return platform::Format("%s[%s]:%s(表紙[%s])", s.ReadOnly == 1 ? "*" : " ", s.Code.c_str(),
                            s.Name.c_str(), document->coverName().c_str());
}

void CHyosiFrame::OpenCover(const std::string& file, const std::string& cover, int mode)
{
    CHyosiDoc* document = hyosiDoc();
    if (!document)
        return;
    buildClientArea();
    registerWindow(file, cover);
    document->SetTitle(mode == CHyosiDoc::CoverMaster ? platform::Format("表紙ﾏｽﾀｰ[%s]", cover.c_str())
                                                      : estimateTitle());
    if (QMdiArea* area = mdiArea()) {
        show();
        area->setActiveSubWindow(this);
    }
    // The program's printer (the PDF printer standing in for none counts): without one the cover is
    // filled in the list form only.
    const bool noPrinter = !m_services.printers.usablePrinter();
    if (noPrinter) {
        m_services.printers.UpdatePrinterMetrics();
        if (!(mode == CHyosiDoc::EstimateCover && document->estimateSettings().HyosiInpMode == 1))
            m_services.prompter.MessageBox(kNoPrinterText, {},
                                           framework::MB_OK | framework::MB_ICONINFORMATION);
    }
    // An estimate's cover is filled in the list form when that is the file's choice or without a
    // printer; otherwise, and for a master, in the layout view.
    const bool listForm =
        mode == CHyosiDoc::EstimateCover && (noPrinter || document->estimateSettings().HyosiInpMode == 1);
    if (listForm) {
        SwapView(1);
    } else if (CHyosiView* layout = layoutView()) {
        layout->OpenCover(mode);
        layout->setFocus(Qt::OtherFocusReason);
    }
    updateToolBarActions();
}

void CHyosiFrame::SwapView(int toInput)
{
    CHyosiDoc* document = hyosiDoc();
    if (!document)
        return;
    buildClientArea();
    bool made = false;
    if (!m_inputView && toInput == 1) {
        m_inputView = new CHyosiInpView(m_services, *document);
        m_stack->addWidget(m_inputView);
        addPageView(m_inputView);
        document->AddView(m_inputView);
        made = true;
    }
    // What was typed in the view that goes is kept before the other shows.
    CHyosiView* layout = layoutView();
    if (toInput == 1 && layout)
        layout->EndInPlaceEdit();
    else if (toInput == 0 && m_showsInputView && m_inputView)
        m_inputView->CommitEditor();
    QWidget* shown = toInput == 1 ? static_cast<QWidget*>(m_inputView.data()) : layoutPage();
    if (shown)
        m_stack->setCurrentWidget(shown);
    SetActiveView(toInput == 1 ? static_cast<framework::View*>(m_inputView.data()) : view());
    m_showsInputView = toInput == 1;
    // The band shows the print block's choices as the print dialogs may have left them meanwhile.
    if (toInput == 1 && !made && m_inputView)
        m_inputView->OnPrintParamsChanged();
    if (made) {
        m_inputView->InitInputView();
        // A window that has no placement of its own fits its list.
        if (mdiArea() && !isMaximized() && !m_placementApplied)
            resize(sizeHint().expandedTo(size()));
    }
    if (toInput == 0 && layout && !m_closingInputView) {
        if (!layout->isOpened()) {
            layout->OpenCover(document->mode());
        } else {
            // The page shows the linked texts as the file gives them now.
            layout->RefreshLinkedItems();
            layout->OnUpdate(nullptr, 0, nullptr);
            layout->ResumeInPlaceEdit();
        }
    }
    RecalcLayout();
    updateToolBarActions();
}

void CHyosiFrame::ToggleInputForm()
{
    CHyosiDoc* document = hyosiDoc();
    if (!document || !CanToggleInputForm())
        return;
    SwapView(m_showsInputView ? 0 : 1);
}

bool CHyosiFrame::CanToggleInputForm() const
{
    CHyosiDoc* document = hyosiDoc();
    // The layout needs a printer's page; a master is designed in the layout only.
    return document && document->mode() == CHyosiDoc::EstimateCover &&
           m_services.printers.usablePrinter().has_value();
}

bool CHyosiFrame::isActiveWindowInArea() const
{
    const QMdiArea* area = mdiArea();
    return area && area->activeSubWindow() == this;
}

CHyosiView* CHyosiFrame::layoutView() const
{
    return dynamic_cast<CHyosiView*>(view());
}

services::EstimateWindow* CHyosiFrame::estimateWindow() const
{
    CHyosiDoc* document = hyosiDoc();
    if (!document || document->mode() != CHyosiDoc::EstimateCover)
        return nullptr;
    return m_services.windowMap.estimateWindow(m_registeredFile.empty() ? document->filePath()
                                                                        : m_registeredFile);
}

void CHyosiFrame::ShowTreeWindow()
{
    CHyosiDoc* document = hyosiDoc();
    if (services::EstimateWindow* tree = estimateWindow())
        tree->showCover(document->coverName());
}

CHyosiView* CHyosiFrame::estimateLayoutView() const
{
    CHyosiDoc* document = hyosiDoc();
    CHyosiView* layout = layoutView();
    return document && document->mode() == CHyosiDoc::EstimateCover && layout && layout->isOpened() ? layout
                                                                                                    : nullptr;
}

void CHyosiFrame::CloseInputView()
{
    if (!m_inputView)
        return;
    m_inputView->OnDestroyView();
    m_closingInputView = true;
    SwapView(0);
    m_closingInputView = false;
    CHyosiInpView* gone = m_inputView.data();
    m_inputView = nullptr;
    delete gone; // leaves the document; the layout page stays its view
}

// --- Placement ---

void CHyosiFrame::RestorePlacement()
{
    if (m_placementRestored)
        return;
    m_placementRestored = true;
    CHyosiDoc* document = hyosiDoc();
    if (!document || document->filePath().empty() || document->coverName().empty() || !m_restoringWindows ||
        !m_restoringWindows())
        return;
    const std::optional<platform::WindowPlacement> placement =
        LoadWindowPlacement(m_services.records, document->filePath(), 0, document->coverName());
    if (!placement)
        return; // the window opens at its default place
    m_placementApplied = true;
    ApplyPlacement(*placement);
}

bool CHyosiFrame::StorePlacement(const std::string& file)
{
    CHyosiDoc* document = hyosiDoc();
    if (!document || file.empty() || document->coverName().empty() || !mdiArea())
        return false;
    // A failure leaves the window to come back at its default place.
    return StoreWindowPlacement(m_services.records, file, 0, CurrentPlacement(), document->coverName());
}

void CHyosiFrame::OnDocumentClosing()
{
    CHyosiDoc* document = hyosiDoc();
    if (document && document->mode() == CHyosiDoc::EstimateCover && m_shuttingDown && m_shuttingDown())
        StorePlacement(document->filePath());
    if (CHyosiView* layout = layoutView())
        layout->OnDestroyView();
    unregisterWindow();
}

// --- Toolbar ---

void CHyosiFrame::RecalcLayout()
{
    if (g_toolbarLayoutGuard || !m_toolBar)
        return;
    g_toolbarLayoutGuard = true;
    const bool shown = (m_services.settings.Globals().CWindToolBar & kToolBarBit) != 0;
    m_toolBar->setVisible(shown);
    if (shown)
        updateToolBarActions();
    g_toolbarLayoutGuard = false;
}

void CHyosiFrame::updateToolBarActions()
{
    if (!m_toolBar)
        return;
    // The route decides while it leads through this window; a window behind keeps what it showed.
    const std::vector<framework::CommandTarget*> route = m_services.router.route();
    if (std::find(route.begin(), route.end(), static_cast<framework::CommandTarget*>(this)) == route.end())
        return;
    for (QAction* action : m_toolBar->actions())
        if (!action->isSeparator())
            action->setEnabled(m_services.router.isEnabled(action->data().toInt()));
}

void CHyosiFrame::scheduleToolBarUpdate()
{
    // Once the activation or change has settled (the MDI area names its active window after the
    // window's own state changed), and from then on while the window is in front, as the main
    // window's toolbars are kept.
    if (m_toolBarIdle && !m_toolBarIdle->isActive())
        m_toolBarIdle->start();
    QTimer::singleShot(0, this, [this] { updateToolBarActions(); });
}

void CHyosiFrame::ToggleToolBar()
{
    const bool shown = m_toolBar && !m_toolBar->isHidden();
    m_services.settings.Modify([&](settings::SysSetData&, settings::ProgramWideSettings& g) {
        g.CWindToolBar = shown ? (g.CWindToolBar & ~kToolBarBit) : (g.CWindToolBar | kToolBarBit);
    });
    for (const services::CWindowMap* e : m_services.windowMap.AllWindows())
        if (auto* coverFrame = dynamic_cast<CHyosiFrame*>(e->frame.data()))
            coverFrame->RecalcLayout();
}

QMenu* CHyosiFrame::BuildContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* toggle = menu->addAction(QStringLiteral("ツールバー(&T)"));
    toggle->setData(ID_TOGGLE_TOOLBAR);
    toggle->setCheckable(true);
    toggle->setChecked(m_toolBar && !m_toolBar->isHidden());
    connect(toggle, &QAction::triggered, menu, [this] { onCommand(ID_TOGGLE_TOOLBAR); });
    return menu;
}

void CHyosiFrame::ShowContextMenu(const QPoint& global)
{
    std::unique_ptr<QMenu> menu(BuildContextMenu(this));
    menu->exec(global);
}

void CHyosiFrame::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? (widget() ? widget()->mapToGlobal(QPoint(5, 5)) : mapToGlobal(QPoint(5, 5)))
                          : event->globalPos();
    ShowContextMenu(at);
    event->accept();
}

// --- Messages and events ---

std::intptr_t CHyosiFrame::onMessage(framework::Message& message)
{
    CHyosiDoc* document = hyosiDoc();
    const bool inputShown =
        m_showsInputView && m_inputView && document && document->mode() == CHyosiDoc::EstimateCover;
    if (message.id == services::WindowMap::kUpdateMessage) {
        const EstUpdateData* notice = message.payload.get<EstUpdateData>();
        if (!notice)
            return 0;
        // "Commit before save": the page's editor writes what is being typed as the list form does.
        if ((notice->m_flags & EstUpdateData::KeepCursor) && !m_showsInputView)
            if (CHyosiView* layout = estimateLayoutView())
                layout->CommitInPlaceEdit();
        if (!inputShown) {
            if (notice->m_flags & EstUpdateData::TotalsChanged)
                if (CHyosiView* layout = estimateLayoutView(); layout && !m_showsInputView)
                    layout->RefreshLinkedItems();
            return 0;
        }
        if (notice->m_flags & EstUpdateData::TotalsChanged)
            m_inputView->OnAmountsChanged();
        if (notice->m_flags & EstUpdateData::KeepCursor)
            m_inputView->CommitEditor();
        return 0;
    }
    if (message.id == kPrintChoicesMessage) {
        applyPrintChoices();
        return 0;
    }
    if (message.id == kSettingsChangedMessage) {
        if (inputShown)
            m_inputView->UpdateCoverTitle(true);
        else if (CHyosiView* layout = estimateLayoutView(); layout && !m_showsInputView)
            layout->RefreshLinkedItems(); // the header, the date, the era and the company texts
        return 0;
    }
    if (message.id == services::WindowMap::kPreviewEndedMessage) {
        if (m_toolBar)
            m_toolBar->resize(width(), m_toolBar->height());
        return 0;
    }
    return 0;
}

void CHyosiFrame::closeEvent(QCloseEvent* event)
{
    // What is being typed reaches the item and its row before the window goes.
    CHyosiDoc* document = hyosiDoc();
    if (m_showsInputView && m_inputView && m_inputView->currentRow() >= 1 && document &&
        document->saveOnClose())
        m_inputView->ShowCellEditor(m_inputView->currentRow());
    framework::ChildFrame::closeEvent(event);
}

bool CHyosiFrame::event(QEvent* event)
{
    const bool handled = framework::ChildFrame::event(event);
    // The pages' own minimum (the band of the list form above all) as the window's: a drag of its edge,
    // a resize or the maximised window of a narrow main window stops there.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        const QMargins margins = contentsMargins();
        const int needed =
            std::max(QMdiSubWindow::minimumSizeHint().width(),
                     widget() ? widget()->minimumSizeHint().width() + margins.left() + margins.right() : 0);
        if (needed != minimumWidth())
            setMinimumWidth(needed);
    }
    return handled;
}

void CHyosiFrame::changeEvent(QEvent* event)
{
    framework::ChildFrame::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
        RecalcLayout();
}

void CHyosiFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Something dragged over a window behind brings it forward after the activation delay.
    QMdiArea* area = mdiArea();
    if (area && area->activeSubWindow() != this)
        m_services.panes.ActivateChildDelayed(this);
    event->ignore();
}

void CHyosiFrame::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}

void CHyosiFrame::dropEvent(QDropEvent* event)
{
    event->ignore(); // the frame itself takes no drop
}

} // namespace cover
