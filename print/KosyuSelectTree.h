// CKosyuSelectTree: the tree of the print selection window: the covers and work types of the estimate,
// always fully expanded, a check mark (the printer mark) and bold text on every node that prints. A
// click on a node, or Space, toggles its mark (Shift alone: its whole branch); the item menu offers
// the same and the standard print cover.
#pragma once

#include <QTreeView>

class QMenu;

namespace print {

class PrintSelectionModel;

class CKosyuSelectTree : public QTreeView
{
public:
    // Commands of the item menu (menu 528, second popup).
    static constexpr int ID_PRINT_TOGGLE = 32916;
    static constexpr int ID_PRINT_TOGGLE_BRANCH = 32917;
    static constexpr int ID_PRINT_STANDARD_COVER = 32918;

    explicit CKosyuSelectTree(QWidget* parent = nullptr);

    void setPrintModel(PrintSelectionModel* model);
    PrintSelectionModel* printModel() const { return m_model; }

    // The click rule on the node (see PrintSelectionModel::ToggleMark).
    bool ToggleMark(const QModelIndex& index, bool withLowerLevels);
    // The node's text (without a cover's prefix) and kind: 0 estimate cover, 1 invoice cover, 2 others.
    std::string GetItemName(const QModelIndex& index, int* kind) const;
    // The item menu of the node, its entries enabled as the node allows; null for no node or
    // "[表紙]". The caller owns it.
    QMenu* CreateMenu(const QModelIndex& index);
    // Shows the item menu of the node at the position and runs the chosen command.
    void ShowMenu(const QModelIndex& index, const QPoint& globalPos);
    // Runs a menu command on the node.
    void RunCommand(int id, const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PrintSelectionModel* m_model = nullptr;
};

} // namespace print
