// CColorTreeCtrl: a tree that draws its items in the program's own colours instead of the system's
// selection colours; the base of the estimate tree control.
#pragma once

#include "app/dialogs/TreeColors.h"

#include <QPersistentModelIndex>
#include <QTreeWidget>

namespace app {

class CColorTreeCtrl : public QTreeWidget
{
public:
    // Marks an item as cut (Qt has no cut state of its own): bool under this role.
    static constexpr int CutRole = Qt::UserRole + 0x7C1;

    // Starts with red text on green, yellow on red for the selection (until SetColors).
    explicit CColorTreeCtrl(QWidget* parent = nullptr);

    void SetColors(const TreeColors& colors);
    void GetColors(TreeColors* out) const;

    void SetItemCut(QTreeWidgetItem* item, bool cut);
    // The drop target shown while something is dragged over the tree (null: none).
    void SetDropHighlight(QTreeWidgetItem* item);

    // Text and background COLORREFs an item is drawn with now (focus, selection, pressed item).
    std::pair<std::uint32_t, std::uint32_t> ItemColors(const QModelIndex& index) const;
    // The item under a held mouse button during the current paint (invalid outside a paint).
    QModelIndex PressedItem() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Finds the pressed item: with the left button the item itself must be hit, with the right
    // button anywhere on its row.
    void UpdatePressedItem(Qt::MouseButtons buttons, const QPoint& viewportPos);

private:
    void ApplyBackground();

    TreeColors m_colors;
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_dropHighlight;
};

} // namespace app
