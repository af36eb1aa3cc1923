// The docking pane "原本台帳": shows one master, opened for reference, as its work-type tree or as the
// lines of one of its work types; the user copies or drags lines and branches from it into estimates.
#pragma once

#include "framework/CommandActions.h"
#include "framework/CommandRouter.h"
#include "framework/CommandTarget.h"
#include "master/model/MstPaneState.h"

#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <string>

class QLabel;
class QToolBar;
class QVBoxLayout;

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
    static constexpr int kTreeToolBarId = 596;
    static constexpr int kLinesToolBarId = 594;
    static constexpr const char* kEmptyText = "原本が選択されていません";

    enum Mode { NothingShown = 0, TreeShown = 1, DetailShown = 2 };

    // next: where commands the pane does not handle go (the main frame).
    explicit CMstViewPane(framework::CommandTarget& next, QWidget* parent = nullptr);
    ~CMstViewPane() override;

    // Hosts a view of the master shown (a framework::View that is a services::PaneHostedView): a tree
    // view fills the tree slot only while it is empty (a held tree view is never replaced; attaching it
    // again switches back to it), a line view the line slot likewise. The view attached is shown, the
    // other hidden, and the focus moves to it a moment later. Returns 1.
    int AttachView(framework::View* view);
    // Gives both views back to their own frames and empties the slots (before their documents close).
    void ReleaseViews();
    // Back to the tree, with the node of work type listId selected (0: the selection stays); nothing
    // while no tree view is held.
    void ShowTree(long listId);
    void SetCaption(const std::string& caption);

    framework::View* treeView() const { return m_pTreeView.data(); }
    framework::View* detailView() const { return m_pDetailView.data(); }
    framework::View* lastView() const { return m_pLastView.data(); }
    // The view the pane shows now (null in state 0 or when its view went).
    framework::View* shownView() const;
    int mode() const { return m_state.mode; }
    // The path of the master shown, as the user spelled it; empty when none.
    std::string masterShownPath() const;

    QToolBar* treeToolBar() const { return m_wndTreeToolBar; }
    QToolBar* linesToolBar() const { return m_wndDetailToolBar; }
    QLabel* caption() const { return m_wndCaption; }
    QLabel* emptyText() const { return m_wndEmptyText; }
    framework::CommandActions& actions() { return m_actions; }
    framework::CommandRouter& router() { return m_router; }

    // The main window is closing: the toolbars stop updating their buttons.
    void setClosing(bool closing);

    // Opens a master in the pane (command 32873): path is the master shown ("" none); false when
    // nothing was opened. Unset: the command is disabled.
    std::function<bool(const std::string& path)> OpenMasterFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildCommandMap();
    QToolBar* buildToolBar(int resourceId, bool lines);
    void AdjustLayout();
    void syncSlots();
    void focusLater();
    framework::View* viewOf(MstPaneState::Slot slot) const;

    framework::CommandTarget& m_next;
    QPointer<framework::View> m_pTreeView;
    QPointer<framework::View> m_pLastView;
    QPointer<framework::View> m_pDetailView;
    MstPaneState m_state;
    bool m_forwarding = false;  // Enter or Tab is on its way to the line view
    QWidget* m_views = nullptr; // the empty text and the hosted views, one shown at a time
    QVBoxLayout* m_viewsLayout = nullptr;
    QLabel* m_wndCaption = nullptr;
    QLabel* m_wndEmptyText = nullptr;
    QToolBar* m_wndTreeToolBar = nullptr;
    QToolBar* m_wndDetailToolBar = nullptr;
    framework::CommandRouter m_router;
    framework::CommandActions m_actions;
};

} // namespace master
