// Toolbar customisation of menu-bar mode: the layout read at start, the dialog of command 126, the
// customise entry of each toolbar's context menu, and applying a layout to the live toolbars.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MainFrameFactory.h"
#include "app/ToolbarAltDrag.h"
#include "app/ToolbarCustomizeDlg.h"
#include "platform/registry/Profile.h"
#include "services/WindowServices.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <algorithm>

namespace app {

void CMainFrame::initToolbarLayout()
{
    const std::vector<ToolBarSpec>& specs = MainToolBars();
    for (std::size_t i = 0; i < m_wndToolBar.size(); ++i)
        m_toolbarLayout.addStandard(m_wndToolBar[i]->objectName().toStdString(), specs[i].title,
                                    specs[i].ids);
    // A layout kept from a start with the developer switch shows the developer's buttons with it only; a
    // button that acts from no bar (kept from before the customisation stopped offering it) is dropped.
    m_toolbarLayout.load(m_services.profile, [this](int id) {
        return m_actions.action(id) != nullptr && IsButtonCommand(id) &&
               (m_bDeveloperMode || !IsDeveloperCommand(id));
    });
    for (QToolBar* bar : m_wndToolBar)
        attachCustomizeMenu(bar);
    syncToolBars();
}

void CMainFrame::syncToolBars()
{
    std::vector<QToolBar*> users;
    for (const ToolbarEntry& entry : m_toolbarLayout.bars()) {
        const QString key = QString::fromStdString(entry.key);
        QToolBar* bar = nullptr;
        for (QToolBar* b : entry.isUser() ? m_userToolBars : m_wndToolBar)
            if (b->objectName() == key)
                bar = b;
        if (!bar && !entry.isUser())
            continue; // a standard bar this mode did not create (the developer toolbar)
        if (!bar) {
            bar = new QToolBar(this);
            bar->setObjectName(key);
            bar->setIconSize(QSize(16, 16));
            bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
            attachCustomizeMenu(bar);
            addToolBar(Qt::TopToolBarArea, bar);
        }
        if (entry.isUser()) {
            bar->setWindowTitle(QString::fromStdString(entry.name));
            users.push_back(bar);
        }
        // The separators belong to the bar; the command actions are shared and stay.
        const QList<QAction*> old = bar->actions();
        bar->clear();
        for (QAction* a : old)
            if (a->parent() == bar)
                delete a;
        FillToolBar(bar, entry.ids, m_actions);
    }
    for (QToolBar* bar : m_userToolBars)
        if (std::find(users.begin(), users.end(), bar) == users.end()) {
            removeToolBar(bar);
            delete bar;
        }
    m_userToolBars = std::move(users);
}

void CMainFrame::attachCustomizeMenu(QToolBar* bar)
{
    if (!m_altDrag)
        m_altDrag = new ToolbarAltDrag(
            [this] {
                std::vector<QToolBar*> bars = m_wndToolBar;
                bars.insert(bars.end(), m_userToolBars.begin(), m_userToolBars.end());
                return bars;
            },
            [this](QToolBar* from, int fromIndex, QToolBar* to, int toIndex) {
                MoveToolbarButton(from, fromIndex, to, toIndex);
            },
            this);
    m_altDrag->watch(bar);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& pos) {
        QMenu menu(this);
        for (QToolBar* b : m_wndToolBar)
            menu.addAction(b->toggleViewAction());
        // The user's bars by their names, numbered: a name gives no key of its own.
        for (std::size_t i = 0; i < m_userToolBars.size(); ++i) {
            QAction* shown = m_userToolBars[i]->toggleViewAction();
            QAction* entry = menu.addAction(NumberedMenuText(static_cast<int>(i), shown->text()));
            entry->setCheckable(true);
            entry->setChecked(shown->isChecked());
            QObject::connect(entry, &QAction::triggered, shown, &QAction::trigger);
        }
        menu.addSeparator();
        QAction* customize = menu.addAction(QStringLiteral("カスタマイズ(&U)..."));
        customize->setData(ID_VIEW_CUSTOMIZE); // the command, for this bar
        if (menu.exec(bar->mapToGlobal(pos)) == customize)
            OnViewCustomize(bar);
    });
}

void CMainFrame::OnViewCustomize(QToolBar* bar)
{
    if (m_bRibbonMode)
        return;
    const int index = bar ? m_toolbarLayout.indexOfKey(bar->objectName().toStdString()) : -1;
    CToolbarCustomizeDlg dialog(m_toolbarLayout, index, m_bDeveloperMode, this);
    if (dialog.exec() == QDialog::Accepted)
        ApplyToolbarLayout(dialog.layout());
}

bool CMainFrame::MoveToolbarButton(QToolBar* from, int fromIndex, QToolBar* to, int toIndex)
{
    if (m_bRibbonMode || !from)
        return false;
    ToolbarLayout layout = m_toolbarLayout;
    const int source = layout.indexOfKey(from->objectName().toStdString());
    const ToolbarEntry* entry = layout.bar(source);
    // The bar shows the layout's buttons one for one (each id has its action).
    if (!entry || static_cast<int>(entry->ids.size()) != from->actions().size() || fromIndex < 0 ||
        fromIndex >= static_cast<int>(entry->ids.size()))
        return false;
    const int id = entry->ids[static_cast<std::size_t>(fromIndex)];
    if (!to) {
        layout.removeButton(source, fromIndex);
    } else {
        const int target = layout.indexOfKey(to->objectName().toStdString());
        if (target < 0)
            return false;
        int place = toIndex;
        if (target == source) {
            if (place == fromIndex || place == fromIndex + 1)
                return false; // dropped where it was
            if (place > fromIndex)
                --place;
        }
        layout.removeButton(source, fromIndex);
        layout.insertButton(target, place, id);
    }
    ApplyToolbarLayout(layout);
    return true;
}

void CMainFrame::ApplyToolbarLayout(const ToolbarLayout& layout)
{
    if (m_bRibbonMode)
        return;
    m_toolbarLayout = layout;
    syncToolBars();
    m_toolbarLayout.save(m_services.profile);
}

} // namespace app
