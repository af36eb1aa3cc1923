// The docking pane "工種階層": hosts the estimate being worked on (its tree view and one detail view
// at a time, moved in from their own frames), shows a placeholder while none is hosted, and routes
// the commands of its toolbar to the view it shows.
#pragma once

#include "framework/CommandActions.h"
#include "framework/CommandRouter.h"
#include "framework/CommandTarget.h"

#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <string>

class QLabel;
class QToolBar;
class QToolButton;

namespace framework {
class Prompter;
class View;
} // namespace framework

namespace services {
class PaneHostedView;
}

namespace app {

// The views stay owned by their frames: the pane only changes their parent and visibility and gives
// them back (DetachViews, CloseEstimate) before they are destroyed. A hosted view destroyed by
// another path simply disappears from the pane (the pane holds it by QPointer).
class CTreeViewPane : public QDockWidget, public framework::CommandTarget
{
public:
    static constexpr int kControlId = 134;
    static constexpr int kPlaceholderId = 354;
    static constexpr const char* kPlaceholderText = "　現在、見積書が開かれていません";

    enum Mode { NothingShown = 0, TreeShown = 1, DetailShown = 2 };

    // next: where the toolbar's commands go when the pane does not handle them (the main frame).
    CTreeViewPane(framework::CommandTarget& next, framework::Prompter& prompter, QWidget* parent = nullptr);
    ~CTreeViewPane() override;

    // Moves a tree or detail view (a framework::View that is a PaneHostedView) into the pane and shows
    // it. Attaching the attached tree view again only switches back to it. Returns 1.
    int AttachView(framework::View* view);
    // Gives both views back to their frames; the pane keeps pointing at the tree view.
    void DetachViews();
    // Closes the hosted estimate through its frame, after the document's save prompt, which is asked
    // while the pane still shows the estimate: 1 when it was closed after a prompt; 0 when none is hosted,
    // when the prompt was cancelled or the save failed (the estimate stays in the pane), or when it closed
    // without needing a prompt.
    int CloseEstimate();
    void AdjustLayout();

    framework::View* treeView() const { return m_pTreeView.data(); }
    framework::View* detailView() const { return m_pDetailView.data(); }
    framework::View* lastView() const { return m_pLastView.data(); }
    services::PaneHostedView* hostedTree() const;
    int mode() const;
    const std::string& path() const { return m_strPath; }

    QToolBar* toolBar() const { return m_toolBar; }
    QLabel* placeholder() const { return m_placeholder; }
    framework::CommandActions& actions() { return m_actions; }
    framework::CommandRouter& router() { return m_router; }

    // The main window is closing: the toolbar stops updating its buttons.
    void setClosing(bool closing);

    // Called after an estimate was attached or closed (the main window retitles itself).
    std::function<void()> onHostChanged;
    // Opens the master of path in the master ledger (command 32873); false when nothing was opened.
    // Unset: the command is disabled.
    std::function<bool(const std::string& path)> OpenMasterFile;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildCommandMap();
    void buildToolBar();
    void reparentIntoPane(framework::View* view);
    void giveBack(framework::View* view);
    void forgetEstimate();
    // The tree takes the keyboard the list it replaces had, its window active again.
    void giveTreeTheKeyboard();
    // Offers a command to view (null: the item is disabled).
    static void offer(framework::View* view, int id);
    static void offerUpdate(framework::View* view, framework::CommandUi& ui);

    framework::CommandTarget& m_next;
    framework::Prompter& m_prompter;
    QPointer<framework::View> m_pTreeView;
    QPointer<framework::View> m_pLastView;
    QPointer<framework::View> m_pDetailView;
    std::string m_strPath;
    int m_nMode = NothingShown;
    QWidget* m_content = nullptr;
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_newMenuButton = nullptr;
    QLabel* m_placeholder = nullptr;
    framework::CommandRouter m_router;
    framework::CommandActions m_actions;
};

} // namespace app
