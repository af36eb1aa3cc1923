// The ribbon widget: application button, quick-access bar, category tabs and their panels.
#include "app/EstRibbonBar.h"

#include "app/CommandIds.h"
#include "framework/CommandActions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Rows of a panel's grid: three small elements fill one column, and a large button spans the same
// three rows.
constexpr int kSmallRows = 3;

QFrame* panelSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Stacks three parts: the top row with file button, quick-access bar and tabs, then the pages,
// then a bottom row that stays hidden until the bar is moved there. The two menus are only
// attached to buttons; QToolButton::setMenu does not take ownership, so they must outlive the
// ribbon's use of them.
CEstRibbonBar::CEstRibbonBar(framework::CommandActions& actions, QMenu* applicationMenu, QMenu* lookMenu,
                             QWidget* parent)
    : QWidget(parent), m_actions(actions), m_lookMenu(lookMenu)
{
    setObjectName(QStringLiteral("RibbonBar"));
    setProperty("controlId", 0xE806);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_topRow = new QWidget(this);
    auto* top = new QHBoxLayout(m_topRow);
    top->setContentsMargins(2, 2, 2, 0);
    top->setSpacing(4);
    m_appButton = new QToolButton(m_topRow);
    m_appButton->setText(QStringLiteral("ファイル"));
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    m_appButton->setMenu(applicationMenu);
    // None of the ribbon's buttons takes the focus, so a click leaves it in the widget the user
    // was working in.
    m_appButton->setFocusPolicy(Qt::NoFocus);
    m_appButton->setStyleSheet(QStringLiteral(
        "QToolButton { background: #2b5797; color: white; padding: 3px 12px; border-radius: 2px; }"
        "QToolButton::menu-indicator { image: none; }"));
    top->addWidget(m_appButton);
    // Alt+F opens the file menu, as the menu bar's ファイル(&F) does in the other mode.
    auto* fileKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this);
    // Works wherever the focus is in the window. Qt keeps a shortcut inactive while its parent
    // widget is hidden, so it does not compete with a menu bar's Alt+F when the ribbon is not
    // shown.
    fileKey->setContext(Qt::WindowShortcut);
    QObject::connect(fileKey, &QShortcut::activated, m_appButton, &QToolButton::showMenu);
    m_quickBar = new QToolBar(m_topRow);
    m_quickBar->setObjectName(QStringLiteral("QuickAccessBar"));
    m_quickBar->setIconSize(QSize(16, 16));
    m_quickBar->setFocusPolicy(Qt::NoFocus);
    // An id without an action gets no button here, unlike in makeButton().
    for (const int id : {ID_FILE_SAVE, ID_LINE_UNDO})
        if (QAction* a = m_actions.action(id)) {
            m_quickBar->addAction(a);
            // Recorded like the panel buttons, so that buttonsFor() finds these too; being made
            // first, they come first in its result.
            if (auto* b = qobject_cast<QToolButton*>(m_quickBar->widgetForAction(a))) {
                b->setFocusPolicy(Qt::NoFocus);
                m_buttons.emplace_back(id, b);
            }
        }
    auto* quickMenuButton = new QToolButton(m_topRow);
    quickMenuButton->setArrowType(Qt::DownArrow);
    quickMenuButton->setAutoRaise(true);
    quickMenuButton->setFocusPolicy(Qt::NoFocus);
    quickMenuButton->setToolTip(QString::fromUtf8(kQuickAccessTitle));
    QObject::connect(quickMenuButton, &QToolButton::clicked, this, [this, quickMenuButton] {
        // Made anew for each click, because its texts and check mark are fixed when it is built;
        // it deletes itself on closing.
        QMenu* menu = makeQuickAccessMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(quickMenuButton->mapToGlobal(QPoint(0, quickMenuButton->height())));
    });
    m_quickBar->addWidget(quickMenuButton);
    top->addWidget(m_quickBar);
    m_tabs = new QTabBar(m_topRow);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    top->addWidget(m_tabs);
    top->addStretch(1);
    outer->addWidget(m_topRow);

    m_pages = new QStackedWidget(this);
    m_pages->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    const std::vector<RibbonCategorySpec>& categories = RibbonCategories();
    // Category numbers start at 1 here, since 0 stands for the file button. Tab and page of a
    // category share the index i, which the currentChanged connection below relies on.
    for (std::size_t i = 0; i < categories.size(); ++i) {
        m_tabs->addTab(QString::fromUtf8(categories[i].title));
        m_pages->addWidget(buildCategory(categories[i], static_cast<int>(i) + 1));
    }
    outer->addWidget(m_pages);

    m_bottomRow = new QWidget(this); // holds the quick-access bar when it is shown below the ribbon
    auto* bottom = new QHBoxLayout(m_bottomRow);
    bottom->setContentsMargins(2, 0, 2, 0);
    m_bottomRow->hide();
    outer->addWidget(m_bottomRow);

    QObject::connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    QObject::connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) { onTabClicked(index); });
    m_tabs->setCurrentIndex(0);
}

QWidget* CEstRibbonBar::buildCategory(const RibbonCategorySpec& spec, int category)
{
    auto* page = new QWidget(m_pages);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    for (std::size_t p = 0; p < spec.panels.size(); ++p) {
        if (p > 0)
            row->addWidget(panelSeparator(page));
        row->addWidget(buildPanel(spec.panels[p], category, static_cast<int>(p)));
    }
    row->addStretch(1);
    return page;
}

// Fills the grid from left to right: small elements go down a column, large ones take a column of
// their own. Large, Small, Small, Large gives column 0, column 1 rows 0 and 1, then column 2.
QWidget* CEstRibbonBar::buildPanel(const RibbonPanelSpec& spec, int category, int panel)
{
    auto* box = new QWidget(m_pages);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    int col = 0;
    int smallRow = 0;
    // Closes a partly filled small column before a large element; otherwise that element would
    // span rows already taken. With no small element pending it does nothing, so no empty column
    // appears.
    const auto endSmallColumn = [&] {
        if (smallRow > 0) {
            ++col;
            smallRow = 0;
        }
    };
    for (std::size_t e = 0; e < spec.elements.size(); ++e) {
        const RibbonElementSpec& element = spec.elements[e];
        switch (element.kind) {
        case RibbonElementSpec::Kind::Large:
            endSmallColumn();
            grid->addWidget(makeButton(element.id, true, box), 0, col++, kSmallRows, 1);
            break;
        case RibbonElementSpec::Kind::LookMenu: {
            endSmallColumn();
            auto* button = new QToolButton(box);
            button->setText(QStringLiteral("外観"));
            button->setIcon(QIcon());
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setPopupMode(QToolButton::InstantPopup);
            button->setMenu(m_lookMenu);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setMinimumHeight(64);
            grid->addWidget(button, 0, col++, kSmallRows, 1);
            break;
        }
        case RibbonElementSpec::Kind::UndoLabel:
        case RibbonElementSpec::Kind::Small: {
            QWidget* widget = nullptr;
            if (element.kind == RibbonElementSpec::Kind::UndoLabel) {
                m_undoLabel = new QLabel(box);
                m_undoLabel->setObjectName(QStringLiteral("UndoLabel"));
                // Category from 1, panel and element from 0: the third element of the first panel
                // in the first category gives "1,0,2".
                m_undoLabel->setProperty("ribbonPosition",
                                         QStringLiteral("%1,%2,%3").arg(category).arg(panel).arg(e));
                // Shown literally, so that characters such as "<" in the text are not read as
                // markup.
                m_undoLabel->setTextFormat(Qt::PlainText);
                m_undoLabel->setMinimumWidth(120);
                widget = m_undoLabel;
            } else {
                widget = makeButton(element.id, false, box);
            }
            grid->addWidget(widget, smallRow, col);
            // A full column is closed at once: a fourth small element lands in row 0 of the next
            // column.
            if (++smallRow == kSmallRows)
                endSmallColumn();
            break;
        }
        }
    }
    column->addLayout(grid, 1);
    auto* caption = new QLabel(QString::fromUtf8(spec.title), box);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color: #555;"));
    column->addWidget(caption);
    return box;
}

// Without an action for id the button stays blank, but it is still placed and recorded under its
// id.
QToolButton* CEstRibbonBar::makeButton(int id, bool large, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    if (QAction* action = m_actions.action(id))
        button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setMinimumHeight(64);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(16, 16));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The signal follows the action, so running the command by its key or from a menu also folds a
    // popped-up page.
    QObject::connect(button, &QToolButton::triggered, this, [this] { collapseIfPopped(); });
    m_buttons.emplace_back(id, button);
    return button;
}

// The file button counts as category 0, ahead of the tabs.
int CEstRibbonBar::categoryCount() const
{
    return m_tabs->count() + 1;
}

QString CEstRibbonBar::categoryTitle(int category) const
{
    return category == 0 ? m_appButton->text() : m_tabs->tabText(category - 1);
}

// Category 0 has a menu and no page, so it is ignored like any number out of range. A minimized
// ribbon changes its tab but stays folded.
void CEstRibbonBar::setActiveCategory(int category)
{
    if (category >= 1 && category <= m_tabs->count())
        m_tabs->setCurrentIndex(category - 1);
}

int CEstRibbonBar::activeCategory() const
{
    return m_tabs->currentIndex() + 1;
}

// One command can have several buttons, in the quick-access bar and in panels; the result is empty
// for an unknown id.
std::vector<QToolButton*> CEstRibbonBar::buttonsFor(int id) const
{
    std::vector<QToolButton*> result;
    for (const auto& [buttonId, button] : m_buttons)
        if (buttonId == id)
            result.push_back(button);
    return result;
}

// True only when the shown text changed; false without a label or for the same text, which also
// saves the redraw.
bool CEstRibbonBar::SetUndoLabelText(const QString& text)
{
    if (!m_undoLabel || m_undoLabel->text() == text)
        return false;
    m_undoLabel->setText(text);
    // Drawn at once, without waiting for the event loop.
    m_undoLabel->repaint();
    return true;
}

// Also ends a popped-up state, so that a later tab click starts from a folded ribbon.
// onUserMinimize is not called from here, only from the menu.
void CEstRibbonBar::SetMinimized(bool minimized)
{
    m_minimized = minimized;
    m_popped = false;
    m_pages->setVisible(!minimized);
}

// Matters only while minimized: a click on a tab shows its page for the time being, and a second
// click on the same tab folds it again. A click on another tab switches the page and leaves it
// open.
void CEstRibbonBar::onTabClicked(int index)
{
    if (!m_minimized)
        return;
    if (m_popped && index == m_tabs->currentIndex()) {
        collapseIfPopped();
        return;
    }
    m_pages->setCurrentIndex(index);
    m_pages->show();
    m_popped = true;
}

// Does nothing on a ribbon that is not minimized, so button clicks there leave the pages open.
void CEstRibbonBar::collapseIfPopped()
{
    if (m_minimized && m_popped) {
        m_pages->hide();
        m_popped = false;
    }
}

QMenu* CEstRibbonBar::makeQuickAccessMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->addSection(QString::fromUtf8(kQuickAccessTitle));
    // Offers the place where the bar is not at the moment.
    menu->addAction(QString::fromUtf8(m_quickBelow ? kShowAbove : kShowBelow), this,
                    [this] { setQuickAccessBelow(!m_quickBelow); });
    menu->addSeparator();
    QAction* minimize = menu->addAction(QString::fromUtf8(kMinimize));
    minimize->setCheckable(true);
    minimize->setChecked(m_minimized);
    // Connected to triggered, which setChecked() does not emit, so the callback reports only the
    // user's choice.
    QObject::connect(minimize, &QAction::triggered, this, [this](bool checked) {
        SetMinimized(checked);
        if (onUserMinimize)
            onUserMinimize(checked);
    });
    return menu;
}

// Moves the one bar between the two rows; inserting it into the other layout takes it out of the
// old one and changes its parent.
void CEstRibbonBar::setQuickAccessBelow(bool below)
{
    m_quickBelow = below;
    QWidget* row = below ? m_bottomRow : m_topRow;
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    if (below) {
        layout->insertWidget(0, m_quickBar);
        // Keeps the bar at the left edge of the bottom row.
        layout->addStretch(1);
    } else {
        // Index 1 is its first place, between the file button and the tabs.
        static_cast<QHBoxLayout*>(m_topRow->layout())->insertWidget(1, m_quickBar);
        // Only the stretch is left in the bottom row; without its removal each move below would
        // add another.
        while (QLayoutItem* item = m_bottomRow->layout()->takeAt(0))
            delete item;
    }
    m_bottomRow->setVisible(below);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    m_quickBar->show();
}

// Reached by right clicks on the ribbon itself and by those its child widgets leave unhandled.
void CEstRibbonBar::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeQuickAccessMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace app
