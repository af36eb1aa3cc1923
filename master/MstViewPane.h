// The docking pane "原本台帳": shows one master, opened for reference, as its work-type tree or as the
// lines of one of its work types; the user copies or drags lines and branches from it into estimates.
#pragma once

#include "framework/CommandActions.h"
#include "framework/CommandRouter.h"
#include "framework/CommandTarget.h"

#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <string>

class QLabel;
class QStackedWidget;
class QToolBar;

namespace framework {
class View;
}

namespace master {

// The pane creates no views: the master's tree view and its line view belong to hidden frames of the
// master's documents and are moved in while they are shown; switching between them is a hide and a
// show. The pane holds them by QPointer and gives them back to their frames (ReleaseViews) before
// the documents close.
class CMstViewPane : public QDockWidget, public framework::CommandTarget
{
public:
    static constexpr int kControlId = 133;
    static constexpr int kCaptionId = 364;
    static constexpr int kEmptyTextId = 354;
    static constexpr const char* kEmptyText = "原本が選択されていません";

    enum Mode { NothingShown = 0, TreeShown = 1, DetailShown = 2 };

    // next: where commands the pane does not handle go (the main frame).
    explicit CMstViewPane(framework::CommandTarget& next, QWidget* parent = nullptr);
    ~CMstViewPane() override;

    // Hosts a view of the master shown: a tree view fills the tree slot only while it is empty (a held
    // tree view is never replaced; attaching it again switches back to it), a line view the line slot
    // likewise. The view attached is shown and gets the focus a moment later. Returns 1.
    int AttachView(framework::View* view);
    // Gives both views back to their own frames and empties the slots.
    void ReleaseViews();
    // Back to the tree, with the node of work type listId selected (0: the selection stays).
    void ShowTree(long listId);
    void SetCaption(const std::string& caption);

    framework::View* treeView() const { return m_pTreeView.data(); }
    framework::View* detailView() const { return m_pDetailView.data(); }
    framework::View* lastView() const { return m_pLastView.data(); }
    int mode() const { return m_nShowMode; }
    // The path of the master shown (its document's path); empty when none.
    std::string masterShownPath() const;

    framework::CommandActions& actions() { return m_actions; }
    framework::CommandRouter& router() { return m_router; }

    // Opens a master in the pane (command 32873): path is the master shown ("" none); false when
    // nothing was opened. Unset: the command is disabled.
    std::function<bool(const std::string& path)> OpenMasterFile;

private:
    framework::CommandTarget& m_next;
    QPointer<framework::View> m_pTreeView;
    QPointer<framework::View> m_pLastView;
    QPointer<framework::View> m_pDetailView;
    int m_nShowMode = NothingShown;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_wndCaption = nullptr;
    QLabel* m_wndEmptyText = nullptr;
    framework::CommandRouter m_router;
    framework::CommandActions m_actions;
};

} // namespace master
