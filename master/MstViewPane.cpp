// The master ledger pane: hosting the master's views, its toolbars and the commands they send.
#include "master/MstViewPane.h"

#include "framework/Document.h"
#include "framework/View.h"
#include "framework/core/CommandUi.h"
#include "services/EstimateWindow.h"
#include "services/PaneHostedView.h"
#include "widgets/PaneViewHosting.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace master {

namespace {

// Builds a dock pane that borrows up to two views, a tree and a line list, and shows at most one
// of them above an empty-text label. AttachView fills or switches a slot through m_state, after
// which AdjustLayout derives the visibility of views, label and toolbars from shownView. Toolbar
// commands enter through the command map, which asks m_state for the target slot and offers the
// command to the view there. Held pointers can become null at any moment, so the slot flags are
// refreshed from them before m_state is consulted. ReleaseViews has to run before the pane's
// widgets are destroyed.
services::PaneHostedView* hostedOf(framework::View* view)
{
    return dynamic_cast<services::PaneHostedView*>(view);
}

// The buttons of the two toolbars (0: a separator), and what they say.
struct Button
{
    int id;
    const char* text;
    const char* icon;
};

constexpr Button kTreeButtons[] = {{kCmdOpenMaster, "原本選択", "原"},
                                   {0, nullptr, nullptr},
                                   {kCmdEditCopy, "コピー", "写"},
                                   {kCmdLineCopy, "行コピー", "行写"},
                                   {0, nullptr, nullptr},
                                   {kCmdOpenSelected, "細目・表紙・概要ウインドウ", "細"},
                                   {kCmdLower, "下の階層", "sp:down"},
                                   {kCmdUpper, "上の階層", "sp:up"}};

// Differs from the tree's table in one button: kCmdShowTree stands where kCmdOpenSelected was. The
// latter still works in the line state when it arrives by another way, and then goes to the held
// tree.
constexpr Button kLinesButtons[] = {{kCmdOpenMaster, "原本選択", "原"},
                                    {0, nullptr, nullptr},
                                    {kCmdEditCopy, "コピー", "写"},
                                    {kCmdLineCopy, "行コピー", "行写"},
                                    {0, nullptr, nullptr},
                                    {kCmdShowTree, "工種階層ウインドウ", "階"},
                                    {kCmdLower, "下の階層", "sp:down"},
                                    {kCmdUpper, "上の階層", "sp:up"}};

// Climbs the QObject parents, so the ancestor counts as inside itself and a null object gives
// false.
bool isInside(const QObject* object, const QWidget* ancestor)
{
    for (const QObject* o = object; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

} // namespace

// m_router is declared before m_actions in the class and is therefore already constructed when
// m_actions receives it; keep that order.
CMstViewPane::CMstViewPane(framework::CommandTarget& next, QWidget* parent)
    : QDockWidget(QStringLiteral("原本台帳"), parent), m_next(next), m_actions(m_router, this)
{
    setObjectName(QStringLiteral("MstPane"));
    setProperty("controlId", kControlId);
    setFocusPolicy(Qt::StrongFocus);
    m_router.setMainFrame(this);
    m_router.setApplication(&m_next);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(1, 1, 1, 1); // the one-pixel frame around the pane's client area
    layout->setSpacing(0);
    m_wndTreeToolBar = buildToolBar(kTreeToolBarId, false);
    m_wndDetailToolBar = buildToolBar(kLinesToolBarId, true);
    layout->addWidget(m_wndTreeToolBar);
    layout->addWidget(m_wndDetailToolBar);
    m_wndCaption = new QLabel(content);
    m_wndCaption->setProperty("controlId", kCaptionId);
    m_wndCaption->setTextFormat(Qt::PlainText);
    m_wndCaption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(m_wndCaption);
    m_views = new QWidget(content);
    m_viewsLayout = new QVBoxLayout(m_views);
    m_viewsLayout->setContentsMargins(0, 0, 0, 0);
    m_viewsLayout->setSpacing(0);
    m_wndEmptyText = new QLabel(QString::fromUtf8(kEmptyText), m_views);
    m_wndEmptyText->setProperty("controlId", kEmptyTextId);
    m_wndEmptyText->setTextFormat(Qt::PlainText);
    m_wndEmptyText->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_wndEmptyText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_viewsLayout->addWidget(m_wndEmptyText, 1);
    layout->addWidget(m_views, 1);
    setWidget(content);

    buildCommandMap();
    // Needs both toolbars, the empty text and m_views to exist, since it dereferences them even
    // with no view attached.
    AdjustLayout();
    m_actions.startIdleUpdates(200);
    // Enter and Tab typed in the pane while it shows lines go to the line view (the pane's own
    // controls would otherwise move the focus on).
    qApp->installEventFilter(this);
}

CMstViewPane::~CMstViewPane()
{
    // The filter goes first so that no event reaches a half-destroyed pane. Releasing the views
    // next takes them out of m_views, whose children Qt deletes together with the pane.
    qApp->removeEventFilter(this);
    ReleaseViews();
}

QToolBar* CMstViewPane::buildToolBar(int resourceId, bool lines)
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(lines ? QStringLiteral("MstPaneLinesToolBar") : QStringLiteral("MstPaneTreeToolBar"));
    bar->setProperty("controlId", resourceId);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    bar->setFloatable(false);
    for (const Button& b :
         lines ? std::span<const Button>(kLinesButtons) : std::span<const Button>(kTreeButtons)) {
        if (b.id == 0) {
            bar->addSeparator();
            continue;
        }
        bar->addAction(m_actions.add({b.id, b.text, nullptr, b.icon, b.text}));
    }
    return bar;
}

void CMstViewPane::buildCommandMap()
{
    auto& map = commandMap();
    for (const int id : {kCmdOpenSelected, kCmdUpper, kCmdLower, kCmdEditCopy, kCmdLineCopy}) {
        // The target is worked out when the command runs, not when it is registered. With lines
        // shown and both slots filled, kCmdEditCopy goes to the line view but kCmdOpenSelected to
        // the tree.
        map.on(id, [this, id] {
            syncSlots();
            widgets::OfferCommand(viewOf(m_state.targetOf(id)), id);
        });
        map.onUpdate(id, [this, id](framework::CommandUi& ui) {
            syncSlots();
            widgets::OfferCommandUpdate(viewOf(m_state.targetOf(id)), ui);
        });
    }
    map.on(kCmdShowTree, [this] { ShowTree(0); });
    map.on(kCmdOpenMaster, [this] {
        // Held by QPointer because opening another master may destroy the view; it then reads as
        // null and the focus is left alone.
        const QPointer<framework::View> last = m_pLastView;
        const bool opened = OpenMasterFile && OpenMasterFile(masterShownPath());
        if (!opened && last)
            last->setFocus();
    });
    map.onUpdate(kCmdOpenMaster,
                 [this](framework::CommandUi& ui) { ui.enable(static_cast<bool>(OpenMasterFile)); });
    // An empty handler still counts as handling, so these commands reach neither the hosted views
    // nor m_next.
    for (const int id : {kCmdEditCut, kCmdEditClear})
        map.on(id, [] {});
}

framework::View* CMstViewPane::viewOf(MstPaneState::Slot slot) const
{
    switch (slot) {
    case MstPaneState::Slot::Tree:
        return m_pTreeView.data();
    case MstPaneState::Slot::Lines:
        return m_pDetailView.data();
    case MstPaneState::Slot::None:
        break;
    }
    return nullptr;
}

// Call before m_state.attach or targetOf: a stale held flag would make attach refuse the next view
// for a slot that is really empty.
void CMstViewPane::syncSlots()
{
    // A hosted view destroyed by another road (its document closed) leaves its slot empty.
    m_state.treeHeld = !m_pTreeView.isNull();
    m_state.detailHeld = !m_pDetailView.isNull();
}

framework::View* CMstViewPane::shownView() const
{
    // Works on a copy because the method is const; the flags in m_state stay as they are until
    // syncSlots runs.
    MstPaneState state = m_state;
    state.treeHeld = !m_pTreeView.isNull();
    state.detailHeld = !m_pDetailView.isNull();
    return viewOf(state.shown());
}

int CMstViewPane::AttachView(framework::View* view)
{
    services::PaneHostedView* hosted = hostedOf(view);
    if (!view || !hosted)
        return 1;
    syncSlots();
    const bool tree = hosted->paneViewKind() == services::PaneHostedView::Kind::Tree;
    // Switches the mode even when the view is not kept. With tree A held and lines shown,
    // attaching tree B gives store false and mode 1: A comes back and B stays where it was.
    const MstPaneState::Attach attach =
        m_state.attach(tree ? MstPaneState::Slot::Tree : MstPaneState::Slot::Lines);
    if (attach.store) {
        (tree ? m_pTreeView : m_pDetailView) = view;
        m_pLastView = view;
        widgets::MoveViewIntoPane(this, view, m_viewsLayout);
        hosted->setInPane(true);
    }
    // Comes after the move, because a view is made visible only once its parent is m_views.
    AdjustLayout();
    // Only zero or non-zero matters here: 100 and 101 lead to the same delayed call.
    if (attach.focusTimer != 0)
        focusLater();
    return 1;
}

void CMstViewPane::focusLater()
{
    // Once the switch has settled, not during the call that made it.
    QTimer::singleShot(MstPaneState::kFocusDelayMs, this, [this] {
        // Looked up when the timer fires, so after two quick switches the focus goes to the view
        // shown last. Having the pane as context cancels the call if the pane is destroyed.
        if (framework::View* view = shownView())
            view->setFocus();
    });
}

void CMstViewPane::AdjustLayout()
{
    const framework::View* shown = shownView();
    // False as well when nothing is shown, so an empty pane has the tree toolbar.
    const bool lines = shown && shown == m_pDetailView.data();
    m_wndEmptyText->setVisible(!shown);
    m_wndTreeToolBar->setVisible(!lines);
    m_wndDetailToolBar->setVisible(lines);
    for (framework::View* view : {m_pTreeView.data(), m_pDetailView.data()})
        if (view)
            view->setVisible(view == shown && view->parentWidget() == m_views);
}

void CMstViewPane::ReleaseViews()
{
    for (framework::View* view : {m_pTreeView.data(), m_pDetailView.data()}) {
        if (!view)
            continue;
        if (services::PaneHostedView* hosted = hostedOf(view))
            hosted->setInPane(false);
        widgets::GiveViewBack(view, m_viewsLayout);
    }
    // The pointers are cleared before AdjustLayout, which would otherwise hide the views just
    // given back to their frames. The mode is kept, but with both slots empty the empty text
    // appears.
    m_pTreeView.clear();
    m_pDetailView.clear();
    m_pLastView.clear();
    m_state.release();
    AdjustLayout();
}

void CMstViewPane::ShowTree(long listId)
{
    framework::View* tree = m_pTreeView.data();
    if (!tree)
        return;
    // The tree is already held, so this stores nothing and just switches the state, the layout and
    // the focus.
    AttachView(tree);
    if (listId != 0)
        if (auto* window = dynamic_cast<services::EstimateWindow*>(tree))
            window->selectWorkType(listId);
}

void CMstViewPane::SetCaption(const std::string& caption)
{
    m_wndCaption->setText(QString::fromStdString(caption));
}

std::string CMstViewPane::masterShownPath() const
{
    // The tree view's document is the master; a line view alone stands for it by its own document.
    const framework::View* view = m_pTreeView ? m_pTreeView.data() : m_pLastView.data();
    const framework::Document* document = view ? view->GetDocument() : nullptr;
    if (!document)
        return {};
    const std::string& shown = document->openContext().shownPath;
    // With shownPath "/m/a.QM2" and document path "/w/tmp.QM2" the result is "/m/a.QM2"; the
    // document path serves only when shownPath is empty.
    return shown.empty() ? document->GetPathName() : shown;
}

void CMstViewPane::setClosing(bool closing)
{
    if (closing)
        m_actions.stopIdleUpdates();
    else
        m_actions.startIdleUpdates(200);
}

bool CMstViewPane::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application, the filter sees events of objects outside the pane too, so the
    // cheap test on the type comes first.
    if (event->type() != QEvent::KeyPress)
        return QDockWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift+Tab arrives from Qt as Key_Backtab and is therefore not forwarded.
    const bool enterOrTab =
        key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
    framework::View* lines = m_pDetailView.data();
    // A key the line view leaves unhandled travels up through the pane's widgets again: it goes on.
    if (!enterOrTab || !lines || m_forwarding || !watched->isWidgetType() || shownView() != lines)
        return QDockWidget::eventFilter(watched, event);
    // Keys typed in the line view (or its cell editor) take their own way; elsewhere in the pane they
    // go to the line view.
    if (!isInside(watched, this) || isInside(watched, lines))
        return QDockWidget::eventFilter(watched, event);
    // The line view takes keys in the part of it that last had the focus (its grid or cell editor).
    QWidget* target = lines->focusWidget();
    // focusWidget can be null when nothing in the view has had the focus yet; the view itself then
    // takes the key.
    if (!target || !isInside(target, lines))
        target = lines;
    QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                   static_cast<quint16>(key->count()));
    // sendEvent runs through this same filter. A key the line view ignores climbs to m_views,
    // which is inside the pane but outside the view, and without the flag it would be sent down
    // again endlessly.
    m_forwarding = true;
    QCoreApplication::sendEvent(target, &copy);
    m_forwarding = false;
    // The original key ends here even if the view ignored the copy, so the toolbar or label under
    // the focus does not act on it too.
    return true;
}

void CMstViewPane::focusInEvent(QFocusEvent* event)
{
    QDockWidget::focusInEvent(event);
    // With nothing shown the pane keeps the focus itself.
    if (framework::View* view = shownView())
        view->setFocus();
}

// Accepting the event keeps it from travelling to the parent, where a QMainWindow would pop up its
// menu of docks and toolbars.
void CMstViewPane::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept(); // the pane has no context menu
}

} // namespace master
