// The tree combo's drop button.
#include "app/dialogs/TreeButton.h"

#include "app/dialogs/TreeComboCtrl.h"

#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>
#include <QTreeWidget>

namespace app {

// Draws the drop button of a tree combo and turns a left press into a request to open the
// drop-down. The pressed look comes from the combo's buttonPressed flag, not from the button's own
// down state, so the combo can also clear it when the drop-down ends.
CTreeButton::CTreeButton(CTreeComboCtrl* combo) : QAbstractButton(combo), m_combo(combo)
{
    setFocusPolicy(Qt::StrongFocus);
}

QSize CTreeButton::sizeHint() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A scroll bar extent of 17, for example, gives a hint of 19 by 19.
    return {extent + 2, extent + 2};
}

void CTreeButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton panel;
    panel.initFrom(this);
    if (m_combo->buttonPressed())
        panel.state |= QStyle::State_Sunken;
    else
        panel.state |= QStyle::State_Raised;
    if (!isEnabled())
        panel.state &= ~QStyle::State_Enabled;
    painter.drawPrimitive(QStyle::PE_PanelButtonCommand, panel);
    QStyleOption arrow(panel);
    // Three pixels off each side: a 19 by 19 button leaves 13 by 13 for the arrow.
    arrow.rect = rect().adjusted(3, 3, -3, -3);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

void CTreeButton::mousePressEvent(QMouseEvent* event)
{
    // The request is posted, so the tree opens after this handler has finished and
    // setButtonPressed(true) below has already run. The tree is told not to take the focus yet.
    if (event->button() == Qt::LeftButton)
        m_combo->PostShowDropDown(true, true);
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_combo->setButtonPressed(true);
}

void CTreeButton::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractButton::mouseReleaseEvent(event);
    if (CTreeComboCtrl::IsDroppedDown()) {
        m_combo->setButtonPressed(false);
        // The press opened the tree without focus, so it is handed over here, once the mouse
        // button is up.
        if (QTreeWidget* tree = m_combo->DropDownTree())
            tree->setFocus();
    }
    update();
}

} // namespace app
