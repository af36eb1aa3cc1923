// The work-type tree control of the estimate window: one QTreeView with three columns (name,
// estimate amount, cost amount) over the tree model. Keys, mouse, marks (drawn bold), node drags and
// branch copy, the cover drop on "[表紙]", and the divider between the name and the amount columns
// (moved with the mouse on the header, or with the keyboard in divider mode).
#pragma once

#include "framework/core/WindowOpen.h"
#include "tree/model/EstTreeModel.h"

#include <QPersistentModelIndex>
#include <QTreeView>
#include <functional>

class QMimeData;

namespace cover {
struct CoverClipText;
}

class CEstTreeCtrl : public QTreeView
{
public:
    // What the control asks of its window.
    struct Host
    {
        std::function<void(const QModelIndex& index, bool altHeld)> openNode;     // double-click
        std::function<void(long id, framework::WindowOpen mode)> postOpenRequest; // Enter (later, not now)
        std::function<void(const QModelIndex& index, bool expanded)> expandChanged;
        std::function<void(int dividerPos, bool store)> dividerChanged; // name column width
        std::function<int()> fitDivider;                                // the fitted width
        std::function<void(const cover::CoverClipText& cover, bool move)> coverDropped;
        std::function<void()> badDrop;           // malformed data
        std::function<std::string()> sourcePath; // the file copies name
        std::function<bool()> newWindowSetting;  // Set_NewWindow
        std::function<bool()> masterInPane;      // master for reference
        std::function<bool()> showToolTips;      // "ShowToolTip"
        std::function<bool()> openForEdit;
        std::function<void()> resized; // the control's size changed: lay the columns out again
        // Right-click or menu key: the item hit (nullptr: none; the caret for the keyboard) and where.
        std::function<void(tree::TreeNode* hit, const QPoint& globalPos)> contextMenu;
    };

    explicit CEstTreeCtrl(QWidget* parent = nullptr);

    void setTreeModel(tree::EstTreeModel* model);
    tree::EstTreeModel* treeModel() const { return m_model; }
    void setHost(Host host) { m_host = std::move(host); }

    tree::TreeNode* caretNode() const;
    tree::TreeNode* anchor() const { return m_anchor; }
    void selectNode(const tree::TreeNode* node);

    // Branch copy: the marked work types (the caret alone when none is marked) as a reference block on
    // the clipboard; every mark is cleared afterwards. False when there was nothing to copy.
    bool CopyBranches();
    // The drag data of the marked nodes, or of the cover node: nullptr when nothing can be dragged.
    QMimeData* makeDragData(const QModelIndex& pressed);

    // Keyboard divider mode: Left and Right move a virtual divider by 10 pixels, Enter stores it
    // (Ctrl+Enter fits it to the amounts), Esc puts it back.
    void StartDividerKeyDrag();
    bool inDividerKeyDrag() const { return m_dividerKeyDrag; }
    int virtualDivider() const { return m_virtualDivider; }

    // The width the two amount columns' texts need.
    int amountsWidth() const;
    // The width an amount column (EstTreeModel::EstimateColumn or CostColumn) needs for its header and
    // each amount in view to read whole.
    int amountColumnWidth(int column) const;
    // The width the name column keeps at the least when the amounts take the rest: a level's indent
    // and the start of a name.
    int nameMinimumWidth() const;
    // The width the control needs, its frame and vertical scroll bar included, for every amount in view
    // to read whole beside the start of a name.
    int widthForAmounts() const;

    static constexpr int kDividerStep = 10;
    static QString ToolTipFor(tree::NodeKind kind, bool openForEdit);

protected:
    bool event(QEvent* event) override;
    // Enter and a double click open the node when the key or the second click is released: the whole
    // gesture is the tree's, so that none of it (a held key repeating, the button's release) reaches
    // the list that opens in its place.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool dividerKey(QKeyEvent* event);
    void endDividerKeyDrag(bool store, bool fit);
    bool acceptsCover(const QMimeData* data) const;
    void highlightCoverRoot(bool on);

    tree::EstTreeModel* m_model = nullptr;
    Host m_host;
    tree::TreeNode* m_anchor = nullptr;
    bool m_ctrlMoving = false;
    bool m_dragRunning = false;
    bool m_dividerKeyDrag = false;
    int m_virtualDivider = 0;
    int m_dividerBefore = 0;
    bool m_enterDown = false;              // Enter went down here and opens when it comes up
    bool m_enterAlt = false;               // with Alt
    QPersistentModelIndex m_doubleClicked; // opened when the double click's button comes up
    bool m_doubleClickAlt = false;
};
