// The tree combo: field, drop button and the drop-down tree.
#include "app/dialogs/TreeComboCtrl.h"

#include "app/dialogs/TreeButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>

namespace app {

// Joins a read-only field, a drop button and a popup tree into one combo box. Keys and clicks in
// the field reach eventFilter and, like a press on the button, post OnShowDropDown. A click or
// activation in the tree goes to ChooseItem, which fills the field and hides the tree. The tree's
// hide event leads to FinishDropDown, which resets the state and reports the outcome to the
// derived class. s_shown and s_droppedDown are shared by all combos, while m_ownsDropDown marks
// the one that opened its tree.
CTreeComboCtrl::CTreeComboCtrl(QWidget* parent) : QWidget(parent)
{
    m_field = new QLineEdit(this);
    m_field->setReadOnly(true);
    m_field->setFocusPolicy(Qt::StrongFocus);
    m_field->setCursor(Qt::ArrowCursor);
    m_button = new CTreeButton(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_field);
    m_field->installEventFilter(this);
    ApplyFieldColors(false);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
}

CTreeComboCtrl::~CTreeComboCtrl()
{
    // SetDropDownTree removes the event filter before it deletes the tree, so no hide event
    // reaches FinishDropDown from there. The shared flags are therefore cleared here, and only
    // when this combo set them.
    if (m_ownsDropDown)
        s_shown = s_droppedDown = false;
    SetDropDownTree(nullptr);
}

void CTreeComboCtrl::SetDropDownTree(QTreeWidget* tree)
{
    if (m_tree == tree)
        return;
    if (m_tree) {
        QTreeWidget* old = m_tree;
        // The pointer, the filter and the connections go before the delete, so nothing the dying
        // tree sends can run handlers of this combo on it.
        m_tree = nullptr;
        old->removeEventFilter(this);
        disconnect(old, nullptr, this, nullptr);
        delete old;
    }
    m_tree = tree;
    // The chosen item belonged to the previous tree and must not be kept beyond it.
    m_chosen = nullptr;
    if (!tree)
        return;
    tree->setParent(nullptr);
    tree->setWindowFlags(Qt::Popup);
    tree->setAttribute(Qt::WA_NoMouseReplay); // a click on the field closes it and no more
    tree->hide();
    tree->installEventFilter(this);
    // Covers a tree deleted from elsewhere. The captured pointer is only compared, never
    // dereferenced, since the tree is already being destroyed.
    connect(tree, &QObject::destroyed, this, [this, tree] {
        if (m_tree == tree)
            m_tree = nullptr;
    });
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ChooseItem(item); });
    connect(tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { ChooseItem(item); });
}

void CTreeComboCtrl::SetDropDownSize(int width, int height)
{
    m_dropWidth = width;
    m_dropHeight = height;
}

void CTreeComboCtrl::setButtonPressed(bool pressed)
{
    m_buttonPressed = pressed;
    m_button->update();
}

void CTreeComboCtrl::PostShowDropDown(bool show, bool keepFocus)
{
    // With this as the context object, Qt drops the call if the combo is destroyed before the
    // timer fires.
    QTimer::singleShot(0, this, [this, show, keepFocus] { OnShowDropDown(show, keepFocus); });
}

void CTreeComboCtrl::OnShowDropDown(bool show, bool keepFocus)
{
    if (!m_dropDownEnabled || !m_tree)
        return;
    m_field->update();
    if (!show) {
        s_shown = false;
        m_tree->hide(); // FinishDropDown follows from the hide
        s_droppedDown = false;
        return;
    }
    // A field 24 pixels high has rows 0 to 23, so y = 24 puts the popup directly beneath it.
    const QPoint below = m_field->mapToGlobal(QPoint(0, m_field->height()));
    const int width = m_dropWidth > 0 ? m_dropWidth : m_field->width();
    m_tree->setGeometry(below.x(), below.y(), width, m_dropHeight);
    // Cleared at each opening, so that a drop-down closed without a choice reports 0.
    m_choiceMade = false;
    m_ownsDropDown = true;
    s_shown = true;
    m_tree->show();
    s_droppedDown = true;
    if (!keepFocus)
        m_tree->setFocus();
}

bool CTreeComboCtrl::SelectTreeItem(QTreeWidgetItem* item)
{
    if (!m_tree || !item || item->treeWidget() != m_tree)
        return false;
    m_tree->scrollToItem(item);
    m_tree->setCurrentItem(item);
    m_chosen = item;
    m_field->setText(item->text(0));
    return true;
}

void CTreeComboCtrl::ChooseItem(QTreeWidgetItem* item)
{
    if (!SelectTreeItem(item))
        return;
    // Must be set before the tree is hidden: the hide event runs FinishDropDown inside that call,
    // and it reads the flag to report 1. OnItemSelected thus comes before OnDropDownDone.
    m_choiceMade = true;
    OnItemSelected(item);
    OnShowDropDown(false, true);
}

void CTreeComboCtrl::FinishDropDown()
{
    // Lets OnDropDownDone run at most once per opening. The flag is cleared before the hook, so a
    // hook that hides the tree again does not come back in here.
    if (!m_ownsDropDown)
        return;
    m_ownsDropDown = false;
    s_shown = s_droppedDown = false;
    setButtonPressed(false);
    OnDropDownDone(m_choiceMade ? 1 : 0);
    m_choiceMade = false;
}

void CTreeComboCtrl::ApplyFieldColors(bool focused)
{
    QPalette p = m_field->palette();
    const QColor back = focused ? QColor(0, 0, 128) : QColor(255, 255, 255);
    const QColor text = focused ? QColor(255, 255, 255) : QColor(0, 0, 0);
    // The disabled group keeps its own colours.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, back);
        p.setColor(group, QPalette::Text, text);
    }
    m_field->setPalette(p);
}

bool CTreeComboCtrl::IsTree(const QWidget* w) const
{
    // The focus may sit on a child of the tree, so its descendants count as well.
    return w && m_tree && (w == m_tree || m_tree->isAncestorOf(w));
}

void CTreeComboCtrl::OnFocusChanged(QWidget* old, QWidget* now)
{
    // Field, button and tree count as one control: focus returning from the tree to the field does
    // not call OnGotFocus.
    const bool oldInCombo = old == m_field || old == m_button || IsTree(old);
    if ((now == m_field || now == m_button) && !oldInCombo)
        OnGotFocus(old);
    if (old == m_field && now != m_button && !IsTree(now))
        OnLostFocus(now);
    if (now == m_field || old == m_field)
        ApplyFieldColors(now == m_field);
}

bool CTreeComboCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (m_tree && watched == static_cast<QObject*>(m_tree)) {
        if (event->type() == QEvent::Hide)
            FinishDropDown();
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_field)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Up ||
                           key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
        // OnEditKeyDown stands first in the condition because it has to see every key, not just
        // the arrows.
        if (!OnEditKeyDown(key->key(), key->isAutoRepeat(), key->modifiers()) && arrow && m_dropDownEnabled) {
            PostShowDropDown(true, false);
            StartTreeTimer();
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (m_dropDownEnabled && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // s_droppedDown alone could belong to another combo, so ownership is tested too.
            if (m_ownsDropDown && s_droppedDown) {
                PostShowDropDown(false, true);
            } else {
                PostShowDropDown(true, false);
                StartTreeTimer();
            }
        }
        break;
    default:
        break;
    }
    // The base filter returns false, so the field still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace app
