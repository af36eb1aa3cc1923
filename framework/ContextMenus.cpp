// The program's named context menus.
#include "framework/ContextMenus.h"

#include "framework/CommandRouter.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <memory>

namespace framework {

// Keeps menu definitions in a map by number and builds a fresh QMenu from one each time it is
// needed. Showing a menu goes through MakeMenu, which asks the router once per command whether it
// is enabled, and a chosen item goes back to the same router by its id. A menu must be registered
// before it is shown, since an unknown number yields none.
void ContextMenus::AddMenu(int menuId, std::string name, std::vector<Item> items)
{
    m_menus[menuId] = Menu{std::move(name), std::move(items)};
}

std::string ContextMenus::MenuName(int menuId) const
{
    const auto it = m_menus.find(menuId);
    return it == m_menus.end() ? std::string() : it->second.name;
}

QMenu* ContextMenus::MakeMenu(int menuId, CommandRouter& router, QWidget* parent) const
{
    const auto it = m_menus.find(menuId);
    // Separators alone do not make a menu: items with ids 0 and 0 give null, as an unknown number
    // does.
    if (it == m_menus.end() || std::none_of(it->second.items.begin(), it->second.items.end(),
                                            [](const Item& i) { return i.id != 0; }))
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setTitle(QString::fromStdString(it->second.name));
    for (const Item& item : it->second.items) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(item.text));
        action->setEnabled(router.isEnabled(item.id));
        const int id = item.id;
        // The lambda holds the router by reference, so the router must outlive the menu.
        QObject::connect(action, &QAction::triggered, menu, [&router, id] { router.execute(id); });
    }
    return menu;
}

bool ContextMenus::ShowPopupMenu(int menuId, const QPoint& globalPos, CommandRouter& router,
                                 QWidget* parent) const
{
    const std::unique_ptr<QMenu> menu(MakeMenu(menuId, router, parent));
    if (!menu)
        return false;
    menu->exec(globalPos);
    return true;
}

} // namespace framework
