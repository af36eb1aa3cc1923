// The program's named context menus: each a menu number with a name and its commands, registered
// once by the application and shown by any window at a point; the items run through the command
// router, enabled as it says at the moment the menu opens.
#pragma once

#include <QPoint>
#include <map>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace framework {

class CommandRouter;

class ContextMenus
{
public:
    struct Item
    {
        int id = 0;       // command id; 0 is a separator
        std::string text; // menu text with its mnemonic
    };

    // Registers (or replaces) the menu under its number.
    void AddMenu(int menuId, std::string name, std::vector<Item> items);
    bool HasMenu(int menuId) const { return m_menus.count(menuId) != 0; }
    // The name the menu was registered under; empty for an unknown menu.
    std::string MenuName(int menuId) const;

    // The menu with every item enabled as the router says now; null for an unknown menu or one
    // without commands. The caller owns it (parent: parent).
    QMenu* MakeMenu(int menuId, CommandRouter& router, QWidget* parent) const;
    // Shows the menu at the screen point until the user chose or dismissed it; a chosen item runs
    // through the router. False when there was nothing to show.
    bool ShowPopupMenu(int menuId, const QPoint& globalPos, CommandRouter& router, QWidget* parent) const;

private:
    struct Menu
    {
        std::string name;
        std::vector<Item> items;
    };
    std::map<int, Menu> m_menus;
};

} // namespace framework
