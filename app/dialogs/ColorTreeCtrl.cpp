// The colour tree: a delegate paints each item in the colours its state calls for.
#include "app/dialogs/ColorTreeCtrl.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

namespace app {

namespace {

// Draws a tree whose item colours come from a TreeColors table rather than from the system
// selection. In each paint, paintEvent first notes the item under a held mouse button, then the
// base class draws the rows and the delegate asks ItemColors for each item's text and back colour;
// afterwards the pressed item is forgotten. Colours are kept as COLORREF values with red in the
// lowest byte and become QColor just for drawing: 0x0000FF is red, 0x00FF00 green.
QColor fromColorRef(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The tree is both the QObject parent, which deletes the delegate, and the source of the colours.
class ColorTreeDelegate : public QStyledItemDelegate
{
public:
    explicit ColorTreeDelegate(CColorTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto [text, back] = m_tree->ItemColors(index);
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // With these flags left on, the style would draw its own highlight, focus frame or hover
        // effect over the chosen colours.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        opt.palette.setColor(QPalette::Text, fromColorRef(text));
        opt.palette.setColor(QPalette::WindowText, fromColorRef(text));
        opt.backgroundBrush = QBrush(fromColorRef(back));
        // The base paint runs initStyleOption again on its own copy, which takes the background
        // brush from the item's BackgroundRole. This fill is therefore what brings the back colour
        // to the screen.
        painter->fillRect(opt.rect, opt.backgroundBrush);
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    CColorTreeCtrl* m_tree;
};

} // namespace

CColorTreeCtrl::CColorTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    m_colors.color[TreeColors::Text] = TreeColors::Rgb(255, 0, 0);
    m_colors.color[TreeColors::SelectedBack] = TreeColors::Rgb(255, 0, 0);
    m_colors.color[TreeColors::Back] = TreeColors::Rgb(0, 255, 0);
    m_colors.color[TreeColors::SelectedText] = TreeColors::Rgb(255, 255, 0);
    setHeaderHidden(true);
    setItemDelegate(new ColorTreeDelegate(this));
    // Must follow the colour assignments, since it copies the Back colour into the palette.
    ApplyBackground();
}

void CColorTreeCtrl::SetColors(const TreeColors& colors)
{
    m_colors = colors;
    ApplyBackground();
}

void CColorTreeCtrl::GetColors(TreeColors* out) const
{
    if (out)
        *out = m_colors;
}

void CColorTreeCtrl::ApplyBackground()
{
    // The view's own row highlight is painted in the background colour, so only the delegate's
    // colours show.
    QPalette p = palette();
    const QColor back = fromColorRef(m_colors.color[TreeColors::Back]);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, back);
        p.setColor(group, QPalette::Highlight, back);
    }
    setPalette(p);
    viewport()->update();
}

void CColorTreeCtrl::SetItemCut(QTreeWidgetItem* item, bool cut)
{
    // The mark goes on column 0, where ItemColors looks it up for whichever column is being drawn.
    if (item)
        item->setData(0, CutRole, cut);
}

void CColorTreeCtrl::SetDropHighlight(QTreeWidgetItem* item)
{
    // Kept as a persistent index, it follows the item when rows move and turns invalid when the
    // item is removed.
    m_dropHighlight = item ? indexFromItem(item) : QModelIndex();
    viewport()->update();
}

// Later checks override earlier ones: normal, cut, drop target, then selection. A cut item that is
// also selected in a focused tree is thus drawn in the selected colours, not the cut ones.
std::pair<std::uint32_t, std::uint32_t> CColorTreeCtrl::ItemColors(const QModelIndex& index) const
{
    const auto& c = m_colors.color;
    std::uint32_t text = c[TreeColors::Text];
    std::uint32_t back = c[TreeColors::Back];
    const QModelIndex item = index.siblingAtColumn(0);
    if (item.data(CutRole).toBool()) {
        text = c[TreeColors::CutText];
        back = c[TreeColors::CutBack];
    }
    if (m_dropHighlight.isValid() && item == m_dropHighlight) {
        text = c[TreeColors::DropText];
        back = c[TreeColors::DropBack];
    }
    const bool selected = selectionModel() && selectionModel()->isSelected(item);
    const bool pressed = m_pressed.isValid() && item == m_pressed;
    if (hasFocus()) {
        // While a button is held on an item, that item alone looks selected, even before the
        // selection has moved to it; the old selection drops back to its other colours.
        if (m_pressed.isValid() ? pressed : selected) {
            text = c[TreeColors::SelectedText];
            back = c[TreeColors::SelectedBack];
        }
    } else if (selected && pressed) {
        text = c[TreeColors::SelectedText];
        back = c[TreeColors::SelectedBack];
    } else if (selected && !m_pressed.isValid()) {
        // Reached without focus and with no item pressed. If a different item is pressed, the
        // selected one keeps the normal, cut or drop colours set above.
        text = c[TreeColors::InactiveSelectedText];
        back = c[TreeColors::InactiveSelectedBack];
    }
    return {text, back};
}

void CColorTreeCtrl::UpdatePressedItem(Qt::MouseButtons buttons, const QPoint& viewportPos)
{
    if (!(buttons & (Qt::LeftButton | Qt::RightButton)))
        return; // with no button down the pressed item stays
    const QModelIndex hit = indexAt(viewportPos);
    m_pressed = QModelIndex();
    if (!hit.isValid())
        return;
    // Left is tested first, so it decides when both buttons are down. visualRect leaves out the
    // indentation, so a left press on the expand arrow does not count as pressing the item.
    if (buttons & Qt::LeftButton) {
        if (visualRect(hit).contains(viewportPos))
            m_pressed = hit.siblingAtColumn(0);
    } else {
        m_pressed = hit.siblingAtColumn(0);
    }
}

void CColorTreeCtrl::paintEvent(QPaintEvent* event)
{
    // Has to run before the base paint, because the delegate reads m_pressed through ItemColors.
    // The cursor is mapped to viewport coordinates, which indexAt and visualRect expect.
    UpdatePressedItem(QApplication::mouseButtons(), viewport()->mapFromGlobal(QCursor::pos()));
    QTreeWidget::paintEvent(event);
    m_pressed = QModelIndex(); // the paint cycle is over
}

} // namespace app
