// The main window's command table and the layouts built from it: the menus of menu-bar mode, the six
// toolbars, the ribbon's categories and the tree pane's toolbar. Windows are made from these tables
// by the small factories in MainFrameFactory.h, so the frame itself holds no layout.
#pragma once

#include "framework/CommandActions.h"

#include <string>
#include <vector>

namespace app {

// One command: its id, menu text (with & mnemonic), shortcut, the short name used on bar buttons and
// ribbon elements, and the icon name for the icon resolver ("sp:<name>" a style icon, anything else
// a one- or two-character glyph drawn as the icon).
struct MainCommand
{
    int id = 0;
    const char* text = nullptr;
    const char* shortcut = nullptr;
    const char* button = nullptr;
    const char* icon = nullptr;
};

// A menu entry: a command (id != 0), a popup (title and children), a separator (neither), or a
// placeholder for entries made at run time (dynamic != nullptr: "looks", "recent", "bars").
struct MenuNode
{
    int id = 0;
    const char* title = nullptr;
    std::vector<MenuNode> children;
    const char* dynamic = nullptr;
};

struct ToolBarSpec
{
    int controlId = 0;
    const char* title = nullptr;
    std::vector<int> ids;           // 0 = separator
    const char* menuText = nullptr; // the bar's entry in the menus that show or hide it, with its key
};

// The entries of the panes in the menus that show or hide them (表示 > ツールバーとドッキング ウインドウ),
// each with its own access key beside the toolbars' ones.
struct PaneMenuText
{
    const char* objectName;
    const char* text;
};
const std::vector<PaneMenuText>& PaneMenuTexts();

struct RibbonElementSpec
{
    enum class Kind { Large, Small, UndoLabel, LookMenu };
    Kind kind = Kind::Small;
    int id = 0;
};

struct RibbonPanelSpec
{
    const char* title = nullptr;
    std::vector<RibbonElementSpec> elements;
};

struct RibbonCategorySpec
{
    const char* title = nullptr;
    std::vector<RibbonPanelSpec> panels;
};

// Every command of the main window's menus, bars and ribbon, each id once.
const std::vector<MainCommand>& MainCommandTable();
// The entry of id in MainCommandTable, or null.
const MainCommand* FindMainCommand(int id);
// The developer's commands, the buttons of the developer toolbar (表紙ﾏｽﾀｰ編集 341 and 32947 to
// 32951): offered only with the developer switch "-EDIT", in the menus, the toolbars and their
// customisation.
bool IsDeveloperCommand(int id);
std::vector<framework::CommandSpec> MainCommandSpecs();

// A cover window's own print commands (表紙の印刷, 表紙の印刷プレビュー): the File menu offers them before
// 印刷 while a cover window leads the route, and there 印刷's key, Ctrl+P, moves to the first one and
// prints the cover (印刷 keeps its item without the key). They are no toolbar buttons of the main window:
// what they print is the leading window's, and a list's commands of the same numbers print its work type.
const std::vector<MainCommand>& CoverWindowCommands();
// The same commands with the texts they have while a list leads: the print of its work type.
const std::vector<MainCommand>& ListWindowCommands();
// A command a button of the main window's bars may carry (the toolbars' customisation offers it): one of
// the table with a button name that acts from the main window. The commands without a name act nowhere
// from a bar (they do nothing, or belong to a menu of their own such as the status bar's).
bool IsButtonCommand(int id);

// The menu bar of menu-bar mode; its first popup ("ファイル") is also the ribbon's application menu.
const std::vector<MenuNode>& MainMenus();
// The six toolbars of menu-bar mode in creation order, then the developer toolbar (index 6).
const std::vector<ToolBarSpec>& MainToolBars();
// The ribbon's categories; the application button (the file menu) counts as category 0, so the
// first entry here is category 1.
const std::vector<RibbonCategorySpec>& RibbonCategories();
// The toolbar of the tree pane (0 = separator).
const std::vector<int>& TreePaneToolBar();
// Texts of the application looks 205..219 (null for the ids that have no menu item).
const char* ApplicationLookText(int id);

} // namespace app
