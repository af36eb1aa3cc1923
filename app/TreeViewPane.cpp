// The tree pane: hosting the estimate's views, the placeholder, and the toolbar's command routing.
#include "app/TreeViewPane.h"

#include "app/CommandIds.h"
#include "app/MainFrameFactory.h"
#include "app/MainFrameTables.h"
#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/View.h"
#include "framework/core/Prompter.h"
#include "services/PaneHostedView.h"
#include "widgets/PaneViewHosting.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

services::PaneHostedView* hostedOf(framework::View* view)
{
    return dynamic_cast<services::PaneHostedView*>(view);
}

} // namespace

CTreeViewPane::CTreeViewPane(framework::CommandTarget& next, framework::Prompter& prompter, QWidget* parent)
    : QDockWidget(QStringLiteral("工種階層"), parent), m_next(next), m_prompter(prompter),
      m_actions(m_router, this)
{
    setObjectName(QStringLiteral("TreePane"));
    setProperty("controlId", kControlId);
    m_router.setMainFrame(this);
    m_router.setApplication(&m_next);

    m_content = new QWidget(this);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(m_content);
    m_toolBar->setObjectName(QStringLiteral("TreePaneToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    layout->addWidget(m_toolBar);
    m_placeholder = new QLabel(QString::fromUtf8(kPlaceholderText), m_content);
    m_placeholder->setProperty("controlId", kPlaceholderId);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text asks for no width of its own: shown while no estimate is open (and at the start, while
    // the bars and panes are restored), it would widen a narrower pane for good.
    m_placeholder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_placeholder, 1);
    setWidget(m_content);

    buildCommandMap();
    buildToolBar();
    AdjustLayout();
    m_actions.startIdleUpdates(200);
}

CTreeViewPane::~CTreeViewPane()
{
    // Views still here go back to their frames, which destroy them.
    DetachViews();
}

void CTreeViewPane::buildCommandMap()
{
    auto& map = commandMap();
    const auto levelCommand = [this](int id) {
        commandMap().on(id, [this, id] {
            offer(m_nMode == TreeShown ? treeView() : m_nMode == DetailShown ? detailView() : nullptr, id);
        });
        commandMap().onUpdate(id, [this](framework::CommandUi& ui) {
            if (!treeView() || m_nMode == NothingShown) {
                ui.enable(false);
                return;
            }
            offerUpdate(m_nMode == TreeShown ? treeView() : detailView(), ui);
        });
    };
    levelCommand(IDM_UPPERWINDOW);
    levelCommand(IDM_LOWERWINDOW);
    map.on(ID_OPEN_SELECTED,
           [this] { offer(m_nMode == TreeShown ? treeView() : nullptr, ID_OPEN_SELECTED); });
    map.onUpdate(ID_OPEN_SELECTED, [this](framework::CommandUi& ui) {
        offerUpdate(m_nMode == TreeShown ? treeView() : nullptr, ui);
    });
    map.on(ID_EDIT_COPY, [this] { offer(m_nMode == DetailShown ? detailView() : treeView(), ID_EDIT_COPY); });
    map.onUpdate(ID_EDIT_COPY, [this](framework::CommandUi& ui) {
        // Without a tree view the button would do nothing: it is disabled rather than left as it was.
        offerUpdate(m_nMode == DetailShown ? detailView() : treeView(), ui);
    });
    map.on(ID_LINECOPY, [this] { offer(m_nMode == DetailShown ? detailView() : nullptr, ID_LINECOPY); });
    map.onUpdate(ID_LINECOPY, [this](framework::CommandUi& ui) {
        offerUpdate(m_nMode == DetailShown ? detailView() : nullptr, ui);
    });
    map.on(ID_FILE_CLOSE, [this] { CloseEstimate(); });
    map.onUpdate(ID_FILE_CLOSE, [this](framework::CommandUi& ui) { ui.enable(treeView() != nullptr); });
    for (const int id : {ID_WORKTYPE_ABOVE, ID_WORKTYPE_BELOW, ID_WORKTYPE_INSIDE, ID_WORKTYPE_DELETE,
                         ID_HYOSINEWMAKE, ID_UNDO_ALL}) {
        map.on(id, [this, id] { offer(treeView(), id); });
        map.onUpdate(id, [this](framework::CommandUi& ui) { offerUpdate(treeView(), ui); });
    }
    map.on(ID_PANE_SHOW_TREE, [this] {
        if (treeView())
            AttachView(treeView());
    });
    map.on(ID_PANE_PROPERTIES, [this] { m_prompter.MessageBox("プロパティ...", {}, framework::MB_OK); });
    for (const int id :
         {ID_ESTFILE_OPEN_EMPTY, ID_PANE_137, ID_PANE_138, ID_EDIT_CLEAR, ID_EDIT_CUT, ID_PANE_NEW_MENU})
        map.on(id, [] {});
    map.onUpdate(ID_PANE_NEW_MENU, [](framework::CommandUi&) {});
    map.on(ID_OPEN_MASTER, [this] {
        framework::View* last = lastView();
        std::string path = m_strPath;
        if (last && last == detailView() && last->GetDocument())
            path = last->GetDocument()->GetPathName();
        const bool opened = OpenMasterFile && OpenMasterFile(path);
        if (!opened && last)
            last->setFocus();
    });
    map.onUpdate(ID_OPEN_MASTER,
                 [this](framework::CommandUi& ui) { ui.enable(static_cast<bool>(OpenMasterFile)); });
}

void CTreeViewPane::buildToolBar()
{
    for (const int id : TreePaneToolBar()) {
        if (id == 0)
            continue;
        const MainCommand* c = FindMainCommand(id);
        QAction* action =
            m_actions.add({id, c ? c->text : nullptr, nullptr, nullptr, c ? c->button : nullptr});
        if (c && c->icon)
            action->setIcon(MakeCommandIcon(c->icon));
    }
    for (const int id : {ID_WORKTYPE_ABOVE, ID_WORKTYPE_BELOW, ID_WORKTYPE_INSIDE, ID_HYOSINEWMAKE}) {
        const MainCommand* c = FindMainCommand(id);
        m_actions.add({id, c ? c->text : nullptr, nullptr, nullptr, nullptr});
    }
    for (const int id : TreePaneToolBar()) {
        if (id == 0) {
            m_toolBar->addSeparator();
        } else if (id == ID_PANE_NEW_MENU) {
            // The drop-down button "新規作成": work types above, below or inside, then a new cover.
            auto* menu = new QMenu(m_toolBar);
            QMenu* workType = menu->addMenu(QStringLiteral("工種(&K)"));
            for (const int sub : {ID_WORKTYPE_ABOVE, ID_WORKTYPE_BELOW, ID_WORKTYPE_INSIDE})
                workType->addAction(m_actions.action(sub));
            QAction* cover = m_actions.action(ID_HYOSINEWMAKE);
            cover->setText(QStringLiteral("表紙(&H)"));
            menu->addAction(cover);
            m_actions.watchMenu(menu);
            m_actions.watchMenu(workType);
            m_newMenuButton = new QToolButton(m_toolBar);
            m_newMenuButton->setText(QStringLiteral("新規作成"));
            m_newMenuButton->setIcon(MakeCommandIcon("新"));
            m_newMenuButton->setToolTip(QStringLiteral("新規作成"));
            m_newMenuButton->setPopupMode(QToolButton::InstantPopup);
            m_newMenuButton->setMenu(menu);
            m_toolBar->addWidget(m_newMenuButton);
        } else {
            m_toolBar->addAction(m_actions.action(id));
        }
    }
}

void CTreeViewPane::offer(framework::View* view, int id)
{
    widgets::OfferCommand(view, id);
}

void CTreeViewPane::offerUpdate(framework::View* view, framework::CommandUi& ui)
{
    widgets::OfferCommandUpdate(view, ui);
}

services::PaneHostedView* CTreeViewPane::hostedTree() const
{
    return hostedOf(m_pTreeView.data());
}

int CTreeViewPane::mode() const
{
    // A hosted view that was destroyed elsewhere leaves nothing to show.
    if (m_nMode == DetailShown && !m_pDetailView)
        return m_pTreeView ? TreeShown : NothingShown;
    if (m_nMode == TreeShown && !m_pTreeView)
        return NothingShown;
    return m_nMode;
}

void CTreeViewPane::reparentIntoPane(framework::View* view)
{
    widgets::MoveViewIntoPane(this, view, static_cast<QVBoxLayout*>(m_content->layout()));
    if (services::PaneHostedView* hosted = hostedOf(view))
        hosted->setInPane(true);
}

void CTreeViewPane::giveBack(framework::View* view)
{
    if (!view)
        return;
    if (services::PaneHostedView* hosted = hostedOf(view))
        hosted->setInPane(false);
    widgets::GiveViewBack(view, static_cast<QVBoxLayout*>(m_content->layout()));
}

int CTreeViewPane::AttachView(framework::View* view)
{
    services::PaneHostedView* hosted = hostedOf(view);
    if (!view || !hosted)
        return 1;
    if (hosted->paneViewKind() == services::PaneHostedView::Kind::Tree) {
        if (!m_pTreeView) {
            m_strPath = view->GetDocument() ? view->GetDocument()->GetPathName() : std::string();
            m_pTreeView = view;
            m_pLastView = view;
            reparentIntoPane(view);
            hosted->RestorePanePlacement();
        }
        m_nMode = TreeShown;
        if (m_pDetailView)
            m_pDetailView->hide();
        m_pTreeView->show();
    } else {
        if (m_pDetailView && m_pDetailView != view) {
            // One detail view beside the tree: the newly opened work type takes the place of the one
            // shown so far, whose window closes (storing what was typed) once this call has returned.
            const QPointer<framework::View> previous = m_pDetailView;
            giveBack(previous.data());
            m_pDetailView = nullptr;
            const QPointer<framework::ChildFrame> frame = previous->GetParentFrame();
            QMetaObject::invokeMethod(
                this,
                [frame] {
                    if (frame)
                        frame->close();
                },
                Qt::QueuedConnection);
        }
        if (!m_pDetailView) {
            m_strPath = view->GetDocument() ? view->GetDocument()->GetPathName() : std::string();
            m_pDetailView = view;
            m_pLastView = view;
            reparentIntoPane(view);
            // A detail view whose window closes by another road (the estimate's undo, say) leaves the
            // tree in its place rather than an empty pane, and the keyboard the list had goes to it.
            QObject::connect(view, &QObject::destroyed, this, [this] {
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (m_nMode == DetailShown && !m_pDetailView) {
                            m_nMode = m_pTreeView ? TreeShown : NothingShown;
                            AdjustLayout();
                            if (m_pTreeView && !QApplication::focusWidget())
                                giveTreeTheKeyboard();
                        }
                    },
                    Qt::QueuedConnection);
            });
        }
        if (m_pDetailView) {
            m_pDetailView->show();
            if (m_pTreeView)
                m_pTreeView->hide();
            m_nMode = DetailShown;
        }
    }
    AdjustLayout();
    if (onHostChanged)
        onHostChanged();
    return 1;
}

void CTreeViewPane::AdjustLayout()
{
    const int mode = this->mode();
    m_placeholder->setVisible(mode == NothingShown);
    // The bar stays over a list too: its level, copy, work-type and close commands serve both views.
    m_toolBar->setVisible(true);
    if (m_pTreeView)
        m_pTreeView->setVisible(mode == TreeShown && m_pTreeView->parentWidget() == m_content);
    if (m_pDetailView)
        m_pDetailView->setVisible(mode == DetailShown && m_pDetailView->parentWidget() == m_content);
}

void CTreeViewPane::DetachViews()
{
    giveBack(m_pTreeView.data());
    giveBack(m_pDetailView.data());
    m_pDetailView = nullptr;
}

void CTreeViewPane::forgetEstimate()
{
    m_pTreeView = nullptr;
    m_pDetailView = nullptr;
    m_pLastView = nullptr;
    m_nMode = NothingShown;
    AdjustLayout();
}

int CTreeViewPane::CloseEstimate()
{
    framework::View* view = treeView();
    if (!view)
        return 0;
    framework::Document* document = view->GetDocument();
    framework::ChildFrame* frame = view->GetParentFrame();
    const bool prompted = document && document->IsModified();
    // The save question is asked while the pane still shows the estimate; after Cancel (or a save
    // that failed) nothing has moved. Answered, the document asks nothing more as its frame closes.
    if (document && !document->SaveModified())
        return 0;
    giveBack(view);
    const QPointer<framework::View> watched(view);
    if (frame)
        frame->close();
    if (watched) {
        // The frame refused to close after all: the estimate comes back.
        reparentIntoPane(view);
        AdjustLayout();
        return 0;
    }
    forgetEstimate();
    if (onHostChanged)
        onHostChanged();
    return prompted ? 1 : 0;
}

void CTreeViewPane::setClosing(bool closing)
{
    if (closing)
        m_actions.stopIdleUpdates();
    else
        m_actions.startIdleUpdates(200);
}

void CTreeViewPane::giveTreeTheKeyboard()
{
    m_pTreeView->setFocus(Qt::OtherFocusReason);
    // A window that showed meanwhile (the undo's please-wait note) may have left none active.
    if (!QApplication::activeWindow())
        m_pTreeView->activateWindow();
}

void CTreeViewPane::focusInEvent(QFocusEvent* event)
{
    QDockWidget::focusInEvent(event);
    if (m_pTreeView && mode() == TreeShown)
        m_pTreeView->setFocus();
}

void CTreeViewPane::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept(); // the pane has no context menu
}

} // namespace app
