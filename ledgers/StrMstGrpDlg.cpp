// The word groups dialog.
#include "ledgers/StrMstGrpDlg.h"

#include "framework/core/Prompter.h"
#include "platform/text/Cp932.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace ledgers {

// ---- GroupListModel

GroupListModel::GroupListModel(const std::vector<WordGroup>& groups, QObject* parent)
    : QAbstractListModel(parent)
{
    // m_rows changes with every edit, while m_loadedIds is filled here only: groups() compares the
    // two to tell the ledger's groups from new rows.
    for (const WordGroup& group : groups) {
        if (!group.id)
            continue; // the ledger's groups all have their GrpID
        m_rows.push_back({group.name, *group.id});
        m_loadedIds.insert(*group.id);
    }
    // A new row carries an id that no group of the ledger has (-1 unless one has it), so that it is
    // never taken for one: a damaged or hand-edited file may hold any GrpID.
    while (m_loadedIds.count(m_newRowId))
        --m_newRowId;
}

int GroupListModel::rowCount(const QModelIndex& parent) const
{
    // The extra row is the end marker, so an empty list still has one row. A valid parent has no
    // rows because the list is flat.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size()) + 1;
}

QVariant GroupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(isWord(index.row()) ? m_rows[static_cast<std::size_t>(index.row())].text
                                                          : std::string(kEndMarker));
    return {};
}

bool GroupListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isWord(index.row()))
        return false;
    WordRow& row = m_rows[static_cast<std::size_t>(index.row())];
    // The text is cut before it is compared: characters typed only beyond the limit leave row.text
    // equal and do not count as a change.
    const std::string text = platform::cp932::left(value.toString().toStdString(), kWordBytes);
    if (text != row.text)
        m_modified = true;
    row.text = text;
    // The first accepted text makes a just-inserted row an ordinary one. From then on
    // cancelRowEdit() leaves it in place when a later edit is given up.
    if (index.row() == m_justInserted) {
        row.id = m_newRowId;
        m_justInserted = -1;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags GroupListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The end marker can be focused and selected, which gives a place to insert after the last
    // group, but it never opens for editing.
    if (index.isValid() && isWord(index.row()))
        result |= Qt::ItemIsEditable;
    return result;
}

std::vector<WordGroup> GroupListModel::groups() const
{
    // A row keeps the id of a group it was loaded as (whatever its sign: a damaged or hand-edited
    // file may hold any), once; every other row is a new group, which has no id.
    std::vector<WordGroup> result;
    // Copies of a row share its id, and the ledger must not get one id twice. With 5 loaded and
    // rows 5, 5, -1 the result is 5, new, new: the second insert into kept fails, and -1 is not in
    // m_loadedIds.
    std::set<std::int64_t> kept;
    for (const WordRow& row : m_rows) {
        const bool loaded = m_loadedIds.count(row.id) && kept.insert(row.id).second;
        result.push_back({loaded ? std::optional<std::int64_t>(row.id) : kNewGroup, row.text});
    }
    return result;
}

// Inserts the row and marks it as just inserted, so that cancelRowEdit() can take it out again. It
// opens no editor itself: the caller does that, as AddGroup() shows with editRowSoon().
void GroupListModel::insertRowAndEdit(int at, const std::string& text)
{
    // The upper bound is size(), not size() - 1: a row inserted at the end marker's place goes in
    // front of it and the marker moves down.
    at = std::clamp(at, 0, static_cast<int>(m_rows.size()));
    // m_rows may change only between the begin and end calls, as the view keeps its current row
    // and selection in step through them.
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, WordRow{text, m_newRowId});
    m_justInserted = at;
    m_modified = true;
    endInsertRows();
}

void GroupListModel::cancelRowEdit(int row)
{
    if (row >= 0 && row == m_justInserted) {
        m_justInserted = -1;
        removeRow(row);
    }
}

int GroupListModel::insertLines(const std::string& text, bool pairs, int at)
{
    std::vector<WordRow> made = WordRowsFromText(text, pairs);
    if (made.empty())
        return 0;
    // Rows made from pairs keep the ids they bring, which MoveRow() relies on to keep a group's
    // identity. Plain lines get m_newRowId, because a fixed -1 could be the id of a loaded group.
    if (!pairs) // a plain text: new groups
        for (WordRow& row : made)
            row.id = m_newRowId;
    at = std::clamp(at, 0, static_cast<int>(m_rows.size()));
    const int count = static_cast<int>(made.size());
    beginInsertRows({}, at, at + count - 1);
    m_rows.insert(m_rows.begin() + at, made.begin(), made.end());
    // The mark follows its row: with row 2 just inserted, three lines put in at row 1 move it to
    // 5. Without a mark it is -1, which is below any clamped position.
    if (m_justInserted >= at)
        m_justInserted += count;
    m_modified = true;
    endInsertRows();
    return count;
}

void GroupListModel::removeRow(int row)
{
    // Keeps the end marker, which has no entry in m_rows, from being erased.
    if (!isWord(row))
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    // Removing the marked row drops the mark, and removing a row above it moves it up by one, so
    // that it never points at a neighbour.
    if (m_justInserted == row)
        m_justInserted = -1;
    else if (m_justInserted > row)
        --m_justInserted;
    m_modified = true;
    endRemoveRows();
}

std::unique_ptr<QMimeData> GroupListModel::rowData(int row) const
{
    if (!isWord(row))
        return nullptr;
    return WordMimeData({m_rows[static_cast<std::size_t>(row)]});
}

// ---- CStrMstGrpDlg

CStrMstGrpDlg::CStrMstGrpDlg(const std::vector<WordGroup>& groups, int selectedRow, int columnWidth,
                             framework::Prompter& prompter, Apply apply, bool showToolTips, int autoScrollMs,
                             QWidget* parent)
    : CDialogX(IDD, parent), m_prompter(prompter), m_apply(std::move(apply)), m_rows(groups)
{
    setWindowTitle(QStringLiteral("単語ｸﾞﾙｰﾌﾟ編集"));
    setModal(true);
    auto* caption = new QLabel(QStringLiteral("グループ名(&L)"), this);
    m_list = new CStrDlgList(m_rows, QStringLiteral("文字列(50ﾊﾞｲﾄ)"), this);
    m_list->setObjectName(QStringLiteral("groupList"));
    m_list->header()->resizeSection(0, columnWidth);
    caption->setBuddy(m_list);
    m_message = new QLabel(this);
    m_add = new QPushButton(QStringLiteral("追加(&A)"), this);
    m_rename = new QPushButton(QStringLiteral("名前変更(&N)"), this);
    m_move = new QPushButton(QStringLiteral("移動(&M)"), this);
    m_delete = new QPushButton(QStringLiteral("削除(&D)"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and would then take Enter
    // when focused. With this off, Enter goes to OK.
    for (QPushButton* b : {m_add, m_rename, m_move, m_delete, m_cancel})
        b->setAutoDefault(false);
    m_ok->setDefault(true);
    if (showToolTips) {
        m_list->setToolTip(QStringLiteral("現在登録されているグループ名の一覧が表示されます"));
        m_add->setToolTip(QStringLiteral("新しいグループを追加します"));
        m_rename->setToolTip(QStringLiteral("グループ名を変更します"));
        m_move->setToolTip(QStringLiteral("グループの行位置の移動を行います\n1.移動する行を選択\n2.[移動]"
                                          "ボタンをクリック\n3.移動先の行をクリックします"));
        m_delete->setToolTip(QStringLiteral("グループを削除します"));
        m_ok->setToolTip(QStringLiteral("設定を保存して終了します"));
        m_cancel->setToolTip(QStringLiteral("キャンセルして終了します。"));
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(caption, 0, 0);
    grid->addWidget(m_list, 1, 0, 6, 1);
    grid->addWidget(m_message, 7, 0);
    grid->addWidget(m_add, 1, 1);
    grid->addWidget(m_rename, 2, 1);
    grid->addWidget(m_move, 3, 1);
    grid->addWidget(m_delete, 4, 1);
    grid->addWidget(m_ok, 5, 1);
    grid->addWidget(m_cancel, 6, 1);
    resize(columnWidth + 140, 260);

    CStrDlgList::Owner owner;
    owner.editing = [] { return true; };
    owner.dragActions = [] { return Qt::DropActions(Qt::MoveAction); };
    // During a move the focus travels to the target, so the source row is selected again in
    // addition to show what is being moved. The buttons stay as ToggleMove() set them; otherwise
    // they follow the focused row.
    owner.focusRowChanged = [this](int row) {
        if (m_moving && m_rows.isWord(m_moveRow))
            m_list->selectionModel()->select(m_list->model()->index(m_moveRow, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        else
            UpdateButtons(row);
    };
    owner.contextMenu = [this](const QPoint& global, int row) { contextMenu(global, row); };
    owner.autoScrollMs = [autoScrollMs] { return autoScrollMs; };
    m_list->setOwner(std::move(owner));
    m_list->setEditable(2);
    m_list->setDropEnabled(true);
    // The click that ends a move. A click on the end marker is valid too and puts the group last.
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_moving && index.isValid())
            MoveRow(index.row());
    });

    connect(m_add, &QPushButton::clicked, this, [this] { AddGroup(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { RenameGroup(); });
    connect(m_move, &QPushButton::clicked, this, [this] { ToggleMove(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteGroup(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { CancelClicked(); });

    // A row that is not a group falls back to 0, which in an empty list is the end marker.
    const int first = m_rows.isWord(selectedRow) ? selectedRow : 0;
    m_list->setFocusRow(first);
    UpdateButtons(first);
}

CStrMstGrpDlg::~CStrMstGrpDlg()
{
    // The list is a child widget, deleted by the base class after this dialog's own members are
    // gone. Its callbacks capture this, so they are dropped first.
    m_list->setOwner({});
}

void CStrMstGrpDlg::UpdateButtons(int row)
{
    // A move leaves only its own button, now the way to cancel it, and OK, which is not touched
    // here and carries out the move in accept(). The row is ignored in this state.
    if (m_moving) {
        m_rename->setEnabled(false);
        m_delete->setEnabled(false);
        m_add->setEnabled(false);
        m_cancel->setEnabled(false);
        m_move->setEnabled(true);
        m_move->setText(QStringLiteral("移動ｷｬﾝｾﾙ(&M)"));
        return;
    }
    m_move->setText(QStringLiteral("移動(&M)"));
    m_cancel->setEnabled(true);
    const bool group = m_rows.isWord(row);
    m_rename->setEnabled(group);
    m_move->setEnabled(group);
    m_delete->setEnabled(group);
    if (row < 0)
        m_add->setEnabled(false);
    else if (group)
        m_add->setEnabled(true);
}

void CStrMstGrpDlg::AddGroup()
{
    if (m_moving)
        return;
    m_list->setFocus();
    // The new group goes in front of the focused row, or to row 0 when nothing has the focus. With
    // three groups and the focus on the end marker (row 3), it becomes row 3 and the marker row 4.
    const int row = std::max(0, m_list->focusRow());
    m_rows.insertRowAndEdit(row, kNewGroupName);
    m_list->setFocusRow(row);
    m_list->editRowSoon(row);
}

void CStrMstGrpDlg::RenameGroup()
{
    if (m_moving)
        return;
    m_list->setFocus();
    m_list->editRow(m_list->focusRow());
}

void CStrMstGrpDlg::ToggleMove()
{
    if (m_moving) {
        EndMove();
        return;
    }
    if (!m_rows.isWord(m_list->focusRow()))
        return;
    // Accepts a name still being typed before the move begins, since MoveRow() copies the text
    // from the model and not from the editor.
    m_list->commitOpenEditor();
    m_moving = true;
    m_moveRow = m_list->focusRow();
    UpdateButtons(0);
    m_message->setText(QStringLiteral("移動先を指定して下さい"));
    m_list->setFocus();
}

// Moves by inserting a copy in front of target and then removing the source. The copy is made as a
// pair, text and id, so that groups() still sees the same group and not a new one.
void CStrMstGrpDlg::MoveRow(int target)
{
    if (!m_moving || !m_rows.isWord(m_moveRow))
        return;
    const WordRow moved = m_rows.rows()[static_cast<std::size_t>(m_moveRow)];
    const std::string pair = WordSelectionText({moved}, true);
    m_rows.insertLines(pair, true, target);
    // A copy inserted at or above the source pushes it down. Moving row 3 to 1 makes the source
    // row 4 before it is removed; moving row 1 to 3 leaves it at 1, and the copy ends up at 2.
    // With the source itself as target the order does not change.
    if (target <= m_moveRow)
        ++m_moveRow;
    m_rows.removeRow(m_moveRow);
    EndMove();
}

// Ends a move whether it was carried out or cancelled. The state is reset before the focus is set,
// because focusRowChanged acts on m_moving.
void CStrMstGrpDlg::EndMove()
{
    const int row = std::clamp(m_moveRow, 0, m_rows.rowCount() - 1);
    m_moving = false;
    m_moveRow = -1;
    m_message->clear();
    m_list->setFocusRow(row);
    // Clears the additional selection of the source row that was kept up during the move.
    m_list->selectionModel()->select(m_list->model()->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    UpdateButtons(row);
}

void CStrMstGrpDlg::DeleteGroup()
{
    const int row = m_list->focusRow();
    if (m_moving || !m_rows.isWord(row))
        return;
    const std::string name = m_rows.rows()[static_cast<std::size_t>(row)].text;
    if (m_prompter.MessageBox("｢" + name + "｣を削除してよいですか？", "削除確認",
                              framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
        return;
    // Only the dialog's copy loses the group; the ledger learns of it when accept() hands over the
    // list.
    m_rows.removeRow(row);
    // The next row moves up into the focus. After the last of three groups (row 2) is deleted,
    // rowCount() is 3 and row 2 is the end marker.
    m_list->setFocusRow(std::min(row, m_rows.rowCount() - 1));
    UpdateButtons(m_list->focusRow());
    if (m_rows.rowCount() == 1)
        m_list->setFocus();
}

void CStrMstGrpDlg::CancelClicked()
{
    if (m_moving) {
        EndMove();
        return;
    }
    // Done before isModified() is asked, so that a name still open in the editor counts as a
    // change.
    m_list->commitOpenEditor();
    if (m_rows.isModified() && m_prompter.MessageBox("編集を破棄して終了します", "編集終了",
                                                     framework::MB_OKCANCEL | framework::MB_ICONQUESTION |
                                                         framework::MB_DEFBUTTON2) != framework::IDOK)
        return;
    done(QDialog::Rejected);
}

void CStrMstGrpDlg::accept()
{
    // OK during a move takes the focused row as the target and keeps the dialog open; a further OK
    // is needed to save.
    if (m_moving) {
        MoveRow(m_list->focusRow());
        return;
    }
    // The name still open in the editor belongs to the list that is written.
    m_list->commitOpenEditor();
    // groups() returns one entry per row in the same order, so this row number is also valid in
    // the edited list. The end marker is passed on as -1.
    const int chosen = m_list->focusRow();
    if (m_apply && !m_apply(m_rows.groups(), m_rows.isWord(chosen) ? chosen : -1))
        return;
    done(QDialog::Accepted);
}

void CStrMstGrpDlg::reject()
{
    // The first Esc only gives up the move; the next one closes the dialog and drops the edited
    // copy.
    if (m_moving) {
        EndMove();
        return;
    }
    done(QDialog::Rejected);
}

// The row only decides whether a menu appears. The commands themselves work on the list's focused
// row, just as the buttons do.
void CStrMstGrpDlg::contextMenu(const QPoint& global, int row)
{
    if (row < 0)
        return;
    QMenu menu(this);
    if (m_moving) {
        connect(menu.addAction(QStringLiteral("移動キャンセル(&M)")), &QAction::triggered, this,
                [this] { ToggleMove(); });
    } else {
        const auto add = [&](const QString& text, QPushButton* button, void (CStrMstGrpDlg::*run)()) {
            QAction* a = menu.addAction(text);
            // The entries copy the state of the buttons, so UpdateButtons() stays the one place
            // that decides what is allowed.
            a->setEnabled(button->isEnabled());
            // run is captured by value because the parameters of add are gone when the action
            // fires inside exec().
            connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        };
        add(QStringLiteral("追加(&A)"), m_add, &CStrMstGrpDlg::AddGroup);
        add(QStringLiteral("名前変更(&N)"), m_rename, &CStrMstGrpDlg::RenameGroup);
        add(QStringLiteral("移動(&M)"), m_move, &CStrMstGrpDlg::ToggleMove);
        add(QStringLiteral("削除(&D)"), m_delete, &CStrMstGrpDlg::DeleteGroup);
    }
    menu.exec(global);
}

} // namespace ledgers
