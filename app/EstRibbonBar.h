// The ribbon of ribbon mode: the application button (the file menu), a quick-access bar, and
// categories as tabs of panels with large and small tool buttons bound to the command actions.
#pragma once

#include "app/MainFrameTables.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;

namespace framework {
class CommandActions;
}

namespace app {

// The buttons take no keyboard focus, so a click on the ribbon leaves the caret in the editor or
// tree that had it. Minimised, the ribbon shows only its tabs; a tab click then shows that category
// until one of its commands runs or the tab is clicked again.
class CEstRibbonBar : public QWidget
{
public:
    // Menu texts of the quick-access menu.
    static constexpr const char* kQuickAccessTitle = "クイック アクセス ツールバーのカスタマイズ";
    static constexpr const char* kShowBelow = "リボンの下に表示(&S)";
    static constexpr const char* kShowAbove = "リボンの上に表示(&S)";
    static constexpr const char* kMinimize = "リボンの最小化(&N)";

    // applicationMenu and lookMenu are not owned and must outlive the ribbon.
    CEstRibbonBar(framework::CommandActions& actions, QMenu* applicationMenu, QMenu* lookMenu,
                  QWidget* parent = nullptr);

    bool IsMinimized() const { return m_minimized; }
    void SetMinimized(bool minimized);

    // Categories counted as in the resource: 0 is the application button, 1.. the tabs.
    int categoryCount() const;
    QString categoryTitle(int category) const;
    void setActiveCategory(int category);
    int activeCategory() const;
    // Every tool button bound to command id (large, small and quick-access).
    std::vector<QToolButton*> buttonsFor(int id) const;
    QToolButton* applicationButton() const { return m_appButton; }

    // The label after the line-undo button (category 2, panel 1, element 1).
    QLabel* undoLabel() const { return m_undoLabel; }
    // Sets the label's text and repaints; false when it already had that text.
    bool SetUndoLabelText(const QString& text);

    // The quick-access menu (title, above/below, minimise), as the user opens it.
    QMenu* makeQuickAccessMenu(QWidget* parent);
    bool quickAccessBelow() const { return m_quickBelow; }

    // The user chose to minimise (true) or expand (false) through the quick-access menu.
    std::function<void(bool minimized)> onUserMinimize;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* buildCategory(const RibbonCategorySpec& spec, int category);
    QWidget* buildPanel(const RibbonPanelSpec& spec, int category, int panel);
    QToolButton* makeButton(int id, bool large, QWidget* parent);
    void setQuickAccessBelow(bool below);
    void onTabClicked(int index);
    void collapseIfPopped();

    framework::CommandActions& m_actions;
    QMenu* m_lookMenu;
    QToolButton* m_appButton = nullptr;
    QToolBar* m_quickBar = nullptr;
    QWidget* m_topRow = nullptr;
    QWidget* m_bottomRow = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_undoLabel = nullptr;
    std::vector<std::pair<int, QToolButton*>> m_buttons;
    bool m_minimized = false;
    bool m_popped = false;
    bool m_quickBelow = false;
};

} // namespace app
