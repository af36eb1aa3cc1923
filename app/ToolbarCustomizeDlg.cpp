// The toolbar customisation dialog: two lists and the buttons that edit a copy of the layout.
#include "app/ToolbarCustomizeDlg.h"

#include "app/MainFrameTables.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// A push button in a dialog is auto-default unless told otherwise, so Enter in the name field
// could press one of these editing buttons; switching that off leaves Enter to the dialog's own
// buttons.
QPushButton* button(const char* text, QWidget* parent, QVBoxLayout* column)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setAutoDefault(false);
    column->addWidget(b);
    return b;
}

} // namespace

// Id 0 stands for a separator. Otherwise the command's button caption wins over its menu text,
// which loses its ampersands, so "開く(&O)" would read "開く(O)". An id without either text shows as
// its number, which keeps the row visible and removable.
QString CToolbarCustomizeDlg::buttonText(int id)
{
    if (id == 0)
        return QStringLiteral("----------");
    const MainCommand* command = FindMainCommand(id);
    if (command && command->button)
        return QString::fromUtf8(command->button);
    if (command && command->text)
        return QString::fromUtf8(command->text).remove(QLatin1Char('&'));
    return QString::number(id);
}

// The layout is taken by value and every edit goes into m_layout at once. OK and Cancel only end
// the dialog with a different result, so the caller must look at that result before it uses the
// edited copy.
CToolbarCustomizeDlg::CToolbarCustomizeDlg(ToolbarLayout layout, int initialBar, bool developer,
                                           QWidget* parent)
    : QDialog(parent), m_layout(std::move(layout))
{
    // Null when initialBar names no toolbar: the title then carries no name and the dialog starts
    // on toolbar 0. The title is set only here and does not follow a later choice in the combo
    // box.
    const ToolbarEntry* first = m_layout.bar(initialBar);
    setWindowTitle(first ? QStringLiteral("ツールバーの変更(%1)").arg(QString::fromStdString(first->name))
                         : QStringLiteral("ツールバーの変更"));
    setModal(true);

    m_bars = new QComboBox(this);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(64);
    m_commands = new QListWidget(this);
    m_commands->setProperty("controlId", 201);
    m_buttons = new QListWidget(this);
    m_buttons->setProperty("controlId", 203);
    for (const MainCommand& c : MainCommandTable()) {
        if (!developer && IsDeveloperCommand(c.id))
            continue;
        // Only what acts from a bar of the main window.
        if (!IsButtonCommand(c.id))
            continue;
        auto* item = new QListWidgetItem(buttonText(c.id), m_commands);
        // The id travels with the row because the shown text cannot be turned back into a command;
        // addSelected reads it from here.
        item->setData(Qt::UserRole, c.id);
    }

    auto* barRow = new QHBoxLayout;
    barRow->addWidget(new QLabel(QStringLiteral("ツールバー:"), this));
    barRow->addWidget(m_bars, 1);
    barRow->addWidget(new QLabel(QStringLiteral("名前:"), this));
    barRow->addWidget(m_name, 1);

    auto* middle = new QVBoxLayout;
    QPushButton* add = button("追加 >>", this, middle);
    QPushButton* separator = button("区切りの追加", this, middle);
    QPushButton* remove = button("<< 削除", this, middle);
    QPushButton* up = button("上へ", this, middle);
    QPushButton* down = button("下へ", this, middle);
    middle->addStretch();
    QPushButton* create = button("新規作成", this, middle);
    m_deleteBar = button("ツールバーの削除", this, middle);
    m_resetBar = button("リセット", this, middle);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("コマンド:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("ツールバーのボタン:"), this), 0, 2);
    lists->addWidget(m_commands, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(m_buttons, 1, 2);

    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);

    auto* main = new QVBoxLayout(this);
    main->addLayout(barRow);
    main->addLayout(lists, 1);
    main->addWidget(box);

    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(m_commands, &QListWidget::itemDoubleClicked, this, [this] { addSelected(); });
    connect(separator, &QPushButton::clicked, this, [this] { addSeparator(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(create, &QPushButton::clicked, this, [this] { createBar(); });
    connect(m_deleteBar, &QPushButton::clicked, this, [this] { deleteBar(); });
    connect(m_resetBar, &QPushButton::clicked, this, [this] { resetBar(); });
    // This fires on Enter and when the field loses the focus, not at each key, so a half-typed
    // name never reaches the layout.
    connect(m_name, &QLineEdit::editingFinished, this, [this] { renameBar(m_name->text()); });
    connect(m_bars, &QComboBox::currentIndexChanged, this, [this] { refreshButtons(0); });

    refreshBars();
    selectBar(first ? initialBar : 0);
    resize(560, 420);
}

int CToolbarCustomizeDlg::currentBar() const
{
    return m_bars->currentIndex();
}

void CToolbarCustomizeDlg::selectBar(int index)
{
    // The signal comes only when the index really changes. After refreshBars the combo box already
    // stands on 0, so selecting 0 would leave the old buttons on show without the direct refresh
    // below.
    m_bars->setCurrentIndex(index);
    refreshButtons(0);
}

void CToolbarCustomizeDlg::refreshBars()
{
    // Clearing the combo box and adding its first item both change the current index; unblocked,
    // each would refill the button list halfway through. Callers therefore select a toolbar
    // themselves afterwards.
    const QSignalBlocker blocker(m_bars);
    m_bars->clear();
    for (const ToolbarEntry& entry : m_layout.bars())
        m_bars->addItem(QString::fromStdString(entry.name));
}

// Rebuilds the list and the state of the name field and buttons from m_layout, which is the only
// source. A selectRow outside the new list, such as -1, selects nothing.
void CToolbarCustomizeDlg::refreshButtons(int selectRow)
{
    m_buttons->clear();
    const ToolbarEntry* entry = m_layout.bar(currentBar());
    m_name->setText(entry ? QString::fromStdString(entry->name) : QString());
    // User toolbars can be renamed and deleted, the others only reset. Without an entry all three
    // are off.
    m_name->setReadOnly(!entry || !entry->isUser());
    m_deleteBar->setEnabled(entry && entry->isUser());
    m_resetBar->setEnabled(entry && !entry->isUser());
    if (!entry)
        return;
    for (const int id : entry->ids) {
        auto* item = new QListWidgetItem(buttonText(id), m_buttons);
        item->setData(Qt::UserRole, id);
    }
    if (selectRow >= 0 && selectRow < m_buttons->count())
        m_buttons->setCurrentRow(selectRow);
}

void CToolbarCustomizeDlg::addSelected()
{
    const QListWidgetItem* item = m_commands->currentItem();
    if (!item)
        return;
    const int row = m_buttons->currentRow();
    // The row is -1 when no button is current. insertButton answers with the row to select after
    // the refill.
    refreshButtons(m_layout.insertButton(currentBar(), row, item->data(Qt::UserRole).toInt()));
}

void CToolbarCustomizeDlg::addSeparator()
{
    refreshButtons(m_layout.insertButton(currentBar(), m_buttons->currentRow(), 0));
}

void CToolbarCustomizeDlg::removeSelected()
{
    const int row = m_buttons->currentRow();
    // The list still holds the removed row here, so count() - 2 is the last row afterwards. Of 5
    // rows, removing row 4 selects 3 and removing row 2 selects the button that moved up to 2;
    // removing the only one gives -1, no selection.
    if (m_layout.removeButton(currentBar(), row))
        refreshButtons(std::min(row, m_buttons->count() - 2));
}

void CToolbarCustomizeDlg::moveSelected(int delta)
{
    const int to = m_layout.moveButton(currentBar(), m_buttons->currentRow(), delta);
    // A negative answer means nothing moved, and the list keeps its selection.
    if (to >= 0)
        refreshButtons(to);
}

void CToolbarCustomizeDlg::createBar()
{
    const int index = m_layout.createUserBar();
    if (index < 0)
        return; // all ten user toolbars exist
    // The combo box must hold the new toolbar before it can be selected.
    refreshBars();
    selectBar(index);
}

void CToolbarCustomizeDlg::deleteBar()
{
    const int index = currentBar();
    if (!m_layout.deleteUserBar(index))
        return;
    refreshBars();
    // The count is already the reduced one: with toolbars 0 to 5, deleting 5 selects 4, while
    // deleting 3 selects the one that took its place.
    selectBar(std::min(index, m_layout.barCount() - 1));
}

void CToolbarCustomizeDlg::resetBar()
{
    if (m_layout.resetBar(currentBar()))
        refreshButtons(0);
}

void CToolbarCustomizeDlg::renameBar(const QString& name)
{
    const int index = currentBar();
    if (!m_layout.renameUserBar(index, name.trimmed().toStdString())) {
        // A refused name is replaced by the one the layout still holds, so field and layout agree.
        if (const ToolbarEntry* entry = m_layout.bar(index))
            m_name->setText(QString::fromStdString(entry->name));
        return;
    }
    // Changing the one item keeps the current index, so the button list is not refilled and its
    // selected row stays.
    m_bars->setItemText(index, name.trimmed());
}

} // namespace app
