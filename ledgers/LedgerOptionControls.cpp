/*
 * Builds two sets of controls into a dialog and layout supplied by the caller and hands back plain
 * pointers to the buttons. The widgets belong to the dialog through Qt's parent chain, so the
 * returned structs own nothing.
 */
#include "ledgers/LedgerOptionControls.h"

#include "widgets/DialogControls.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ledgers {

DoubleClickChoice AddDoubleClickChoice(QDialog& dialog, QBoxLayout& layout, bool insert, int copyId,
                                       int insertId)
{
    auto* group = new QGroupBox(QStringLiteral("ダブルクリック設定"), &dialog);
    auto* groupLayout = new QVBoxLayout(group);
    DoubleClickChoice choice;
    // Sharing the group box as parent makes the two buttons exclude each other, so ticking one of
    // them is enough.
    choice.copy = new QRadioButton(QStringLiteral("ダブルクリックでコピー"), group);
    choice.insert = new QRadioButton(QStringLiteral("ダブルクリックで入力"), group);
    groupLayout->addWidget(choice.copy);
    groupLayout->addWidget(choice.insert);
    layout.addWidget(group);
    dialogs::setControlId(choice.copy, copyId);
    dialogs::setControlId(choice.insert, insertId);
    (insert ? choice.insert : choice.copy)->setChecked(true);
    return choice;
}

OkCancel AddOkCancel(QDialog& dialog, QBoxLayout& layout)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    OkCancel row;
    // The role, not the caption, decides which signal of the button box a click raises: accepted
    // or rejected.
    row.ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    row.cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    row.ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
    dialogs::setControlId(row.ok, 1);
    dialogs::setControlId(row.cancel, 2);
    return row;
}

} // namespace ledgers
