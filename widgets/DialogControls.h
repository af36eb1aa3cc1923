// Small helpers shared by the dialogs: control numbers on widgets, labels with access keys, tooltips
// gated by the "ShowToolTip" setting, the row of buttons, the kept default button, and the masked
// capital-letter password field.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <initializer_list>

namespace dialogs {

// The resource number of a control, kept on the widget so that help and tooltip tables, and tests,
// can find the control by it.
inline constexpr const char* kControlIdProperty = "qvxControlId";

inline void setControlId(QWidget* widget, int id)
{
    widget->setProperty(kControlIdProperty, id);
}

inline int controlId(const QWidget* widget)
{
    const QVariant v = widget ? widget->property(kControlIdProperty) : QVariant();
    return v.isValid() ? v.toInt() : 0;
}

// The child of dialog carrying control number id; null when there is none.
template <typename T = QWidget> T* findControl(const QWidget* dialog, int id)
{
    for (T* child : dialog->findChildren<T*>())
        if (controlId(child) == id)
            return child;
    return nullptr;
}

// A label naming buddy with an access key ("フォームサイズ(&F)", UTF-8): the key takes the keyboard to
// buddy. (A label with an access key and no buddy shows the "&" and its key reaches nothing.)
inline QLabel* buddyLabel(const char* text, QWidget* buddy, QWidget* parent = nullptr)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent ? parent : buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

struct Tip
{
    QWidget* tool;
    const char* text; // UTF-8
};

// Gives each tool its tooltip while show is true (the setting "ShowToolTip" is 1), shown three times
// as long as a short tip would be. The dialog's own tip stands for the one over its caption.
inline void setToolTips(bool show, std::initializer_list<Tip> tips)
{
    for (const Tip& tip : tips) {
        tip.tool->setToolTip(show ? QString::fromUtf8(tip.text) : QString());
        tip.tool->setToolTipDuration(15000);
    }
}

// The row of a dialog's buttons: those of `left` at the left edge, those of `right` (OK, Cancel ...)
// at the right, in the order given.
inline QHBoxLayout* buttonRow(std::initializer_list<QWidget*> right,
                              std::initializer_list<QWidget*> left = {})
{
    auto* row = new QHBoxLayout;
    for (QWidget* button : left)
        row->addWidget(button);
    row->addStretch();
    for (QWidget* button : right)
        row->addWidget(button);
    return row;
}

// The question dialogs that keep their default button: makes `chosen` of the pair the default button
// (the other one loses it for Enter too) and gives it the focus.
inline void setDefaultOfPair(QPushButton* chosen, QPushButton* other)
{
    other->setDefault(false);
    other->setAutoDefault(false);
    chosen->setDefault(true);
    chosen->setFocus();
}

// Their context menu, which stands in for the window menu's "標準設定": true when it was chosen.
inline bool chooseStandardSetting(QWidget* dialog, const QPoint& globalPos)
{
    QMenu menu(dialog);
    const QAction* item = menu.addAction(QStringLiteral("標準設定"));
    return menu.exec(globalPos) == item;
}

// A password field: at most 250 characters, masked, letters turned into capitals as they are typed,
// no input method (the input method stays closed), nothing copied out of it.
inline void makePasswordField(QLineEdit* field)
{
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(250);
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                               Qt::ImhPreferUppercase);
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = field->cursorPosition();
            field->setText(upper);
            field->setCursorPosition(pos);
        }
    });
}

// The main frame's control-help menu for a dialog's context menu: shown for the control with the
// given number (0: the control under the cursor) at a screen position; false when it showed
// nothing, and the dialog then does its default processing.
using ControlHelpMenu = std::function<bool(QWidget* dialog, int controlId, const QPoint& globalPos)>;
// Set (true) on a dialog that offers the control-help menu itself, so that the application's
// dialog-wide offer (app/DialogHelpFilter.h) leaves its clicks alone.
inline constexpr const char* kOwnControlHelpProperty = "qvxOwnControlHelp";

} // namespace dialogs
