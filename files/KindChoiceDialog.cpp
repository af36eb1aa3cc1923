// The kind choice.
#include "files/KindChoiceDialog.h"

#include "settings/FileKinds.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace files {

// Builds a two-row list in which each row carries its kind as an integer under Qt::UserRole, and
// turns the selected row back into a kind when the dialog is accepted. OK and a double-click both
// end in accept(), where the choice is checked and stored. The first row is preselected, so
// confirming at once gives the estimate.
KindChoiceDialog::KindChoiceDialog(const char* caption, const char* label, int listId, bool background,
                                   QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(caption));
    if (background) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(230, 255, 255));
        setPalette(p);
    }
    auto* text = new QLabel(QString::fromUtf8(label), this);
    m_list = new QListWidget(this);
    m_list->setProperty("controlId", listId);
    text->setBuddy(m_list);
    for (framework::FileKind kind : {framework::FileKind::Estimate, framework::FileKind::Master}) {
        auto* item = new QListWidgetItem(QString::fromUtf8(settings::FileKindTable(kind).name), m_list);
        item->setData(Qt::UserRole, static_cast<int>(kind));
    }
    m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QString::fromUtf8("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    // QDialog::accept is virtual, so this connection runs the override below and not the base
    // version alone.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(text);
    left->addWidget(m_list);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(buttons);
    m_list->setFocus();
}

// Stores the kind before the base call ends the dialog, so m_nKind is ready when the caller sees
// Accepted. Cancel leaves it untouched, still Estimate by default, so the result must be tested
// first.
void KindChoiceDialog::accept()
{
    const QListWidgetItem* item = m_list->currentItem();
    // A row can be current without being selected, so both are tested.
    if (!item || !item->isSelected())
        return; // nothing chosen: the dialog stays
    m_nKind = static_cast<framework::FileKind>(item->data(Qt::UserRole).toInt());
    QDialog::accept();
}

} // namespace files
