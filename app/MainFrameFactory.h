// Small factories that turn the main window's tables (MainFrameTables.h) into Qt menus, toolbars
// and icons bound to the command actions.
#pragma once

#include "app/MainFrameTables.h"

#include <QIcon>
#include <QString>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace framework {
class CommandActions;
}

namespace app {

// "sp:<name>" gives a style icon (new, open, save, close, undo, up, down, help, about, calc,
// settings); any other text is drawn as a small glyph icon; empty gives no icon.
QIcon MakeCommandIcon(const std::string& name);

// Adds every command of the table to actions; bar buttons show each command's short name.
void AddMainCommands(framework::CommandActions& actions);

// Fills menu from nodes: commands become their actions, popups become submenus (each watched so its
// items are updated before it shows). A dynamic node leaves an invisible marker action named
// "dynamic:<kind>" at its place; fillDynamic(menu, marker, kind) is called each time that menu is about
// to show, to put the run-time entries after the marker.
using DynamicMenuFill = std::function<void(QMenu* menu, QAction* marker, const std::string& kind)>;
void BuildMenu(QMenu* menu, const std::vector<MenuNode>& nodes, framework::CommandActions& actions,
               const DynamicMenuFill& fillDynamic);

// The entry of the index-th (from 0) of a list of names in a menu (the recent files, the user's
// toolbars), numbered as Windows numbers them: "&1 name" to "&9 name", "1&0 name", then no key, so
// that no two entries share one. An "&" of the name is shown as it is, not taken as a key.
QString NumberedMenuText(int index, const QString& name);

// Fills bar with the buttons of ids (0 = separator).
void FillToolBar(QToolBar* bar, const std::vector<int>& ids, framework::CommandActions& actions);

} // namespace app
