// The word ledger's groups and words, shared by its two windows.
#include "ledgers/model/WordLedgerModel.h"

#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

#include <algorithm>

namespace ledgers {

// ---- WordGroupModel

int WordGroupModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: rows exist only under the invalid root index, and a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_groups.size());
}

QVariant WordGroupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const WordGroup& group = m_groups[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(group.name);
    if (role == IdRole)
        return group.id ? QVariant::fromValue<qint64>(*group.id) : QVariant();
    // A group without an id answers IdRole with an empty variant, so a reader must test it before
    // using it as a number.
    return {};
}

void WordGroupModel::setGroups(std::vector<WordGroup> groups)
{
    beginResetModel();
    m_groups = std::move(groups);
    endResetModel();
}

// ---- WordLedgerModel

WordLedgerModel::WordLedgerModel(std::filesystem::path path, framework::Prompter& prompter, QObject* parent)
    : QAbstractListModel(parent), m_store(std::move(path)), m_prompter(prompter)
{
}

WordLedgerModel::~WordLedgerModel() = default;

int WordLedgerModel::rowCount(const QModelIndex& parent) const
{
    // The end marker counts as a row but has no entry in m_rows. With three words there are four
    // rows: 0 to 2 are words, 3 is the marker. Code that indexes m_rows must check isWord or
    // wordCount() first.
    return parent.isValid() ? 0 : wordCount() + (hasEndMarker() ? 1 : 0);
}

QVariant WordLedgerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Settled before the switch because row() may only be asked for words; the marker answers with
    // its own text and the id 0.
    const bool marker = isEndMarker(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(marker ? std::string(kEndMarker) : row(index.row()).text);
    case IdRole:
        return QVariant::fromValue<qint64>(marker ? 0 : row(index.row()).id);
    case EndMarkerRole:
        return marker;
    default:
        return {};
    }
}

// Edits from a view take the same path as FinishRowEdit, which cuts the text, sets the modified
// flag and emits dataChanged. The marker, and any row outside edit mode, is refused.
bool WordLedgerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !CanEditRow(index.row()))
        return false;
    FinishRowEdit(index.row(), value.toString().toStdString());
    return true;
}

Qt::ItemFlags WordLedgerModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the area outside the rows. The marker gets the drop flag below
    // but neither drag nor edit, so words can be dropped before it while it stays in place.
    if (!index.isValid())
        return m_editor ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isWord(index.row())) {
        result |= Qt::ItemIsDragEnabled;
        if (m_editor)
            result |= Qt::ItemIsEditable;
    }
    if (m_editor)
        result |= Qt::ItemIsDropEnabled;
    return result;
}

Qt::DropActions WordLedgerModel::supportedDragActions() const
{
    // Outside edit mode only copying is offered, because a Qt view removes the dragged rows after
    // a move.
    return m_editor ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction;
}

Qt::DropActions WordLedgerModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList WordLedgerModel::mimeTypes() const
{
    return {kWordListMimeType, QStringLiteral("text/plain")};
}

// The marker is left out, and the rows are sorted because a selection can arrive in the order it
// was made. The caller owns the returned object; with no word selected it is null.
QMimeData* WordLedgerModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<int> selected;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && isWord(index.row()))
            selected.push_back(index.row());
    if (selected.empty())
        return nullptr;
    std::ranges::sort(selected);
    std::vector<WordRow> rows;
    for (int index : selected)
        rows.push_back(row(index));
    return WordMimeData(rows).release();
}

int WordLedgerModel::dropRow(int rowBefore, const QModelIndex& parent) const
{
    // Qt reports a drop on an item as that item in parent, and a drop between items as the row
    // below the gap. Both come out as the row to insert before.
    return parent.isValid() ? parent.row() : rowBefore;
}

bool WordLedgerModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                      const QModelIndex& parent) const
{
    if (!data || !m_editor || !hasEndMarker() || (action != Qt::CopyAction && action != Qt::MoveAction))
        return false;
    // Before a row, the end marker included; a drop after the end marker (row -1: below the rows) is
    // refused.
    const int target = dropRow(row, parent);
    // With three words the targets 0 to 3 are accepted, 3 being the place before the marker.
    if (target < 0 || target > wordCount())
        return false;
    return data->hasFormat(kWordListMimeType) || data->hasText();
}

bool WordLedgerModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent)
{
    // Checked again because this can be called without canDropMimeData; the code below relies on
    // data being set and the target being in range.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const int target = dropRow(row, parent);
    // The private format is preferred when both are present: its text is read as pairs, while
    // plain text is read as bare lines.
    if (data->hasFormat(kWordListMimeType)) {
        const QByteArray bytes = data->data(kWordListMimeType);
        InsertLines(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), true,
                    target);
    } else {
        InsertLines(data->text().toStdString(), false, target);
    }
    return true;
}

bool WordLedgerModel::removeRows(int first, int count, const QModelIndex& parent)
{
    // A range reaching the marker is refused whole: with three words, two rows from row 2 would
    // end at 4, past the word count of 3.
    if (parent.isValid() || first < 0 || count <= 0 || first + count > wordCount())
        return false;
    beginRemoveRows({}, first, first + count - 1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    // Keeps m_justInserted on its row: if it is 5 and two rows go from row 1, it becomes 3. If its
    // own row is removed it becomes -1, so a later CancelRowEdit cannot delete another word.
    if (m_justInserted >= first + count)
        m_justInserted -= count;
    else if (m_justInserted >= first)
        m_justInserted = -1;
    // Set before endRemoveRows, whose signal runs the controllers' handlers, so that they already
    // see the change as unsaved.
    m_modified = true;
    endRemoveRows();
    return true;
}

// ---- Groups

std::optional<std::int64_t> WordLedgerModel::currentGroupId() const
{
    if (m_groupRow < 0)
        return kNoGroup;
    // The id itself may be empty. LoadWords then shows no words, and SaveWords stores nothing and
    // reports success.
    return m_groups.groups()[static_cast<std::size_t>(m_groupRow)].id;
}

bool WordLedgerModel::LoadGroups()
{
    WordStore::Groups loaded;
    bool ok = true;
    try {
        loaded = m_store.LoadGroups();
    } catch (const platform::db::DbException& e) {
        showError(e.description());
        ok = false;
    }
    // After a failed read loaded is still in its initial state, so the old groups are cleared
    // rather than left standing. List and row must both be set before LoadWords, which finds the
    // group id through them.
    m_groups.setGroups(std::move(loaded.groups));
    m_groupRow = loaded.selected;
    const bool words = LoadWords();
    return ok && words;
}

// Does not ask about unsaved words: LoadWords replaces them. WordLedgerController::selectGroup
// settles them first. The new group stays current even when its words fail to load.
bool WordLedgerModel::SelectGroup(int row)
{
    if (row < 0 || row >= m_groups.rowCount())
        return false;
    m_groupRow = row;
    const bool ok = LoadWords();
    return ok;
}

bool WordLedgerModel::MarkFocusGroup()
{
    if (!CanWrite())
        return true; // the mark only remembers a place: nothing of the user's waits for it
    try {
        if (const std::optional<std::int64_t> id = currentGroupId())
            m_store.MarkFocusGroup(*id);
        return true;
    } catch (const platform::db::DbException& e) {
        showError(e.description());
        return false;
    }
}

bool WordLedgerModel::ApplyGroupEdits(const std::vector<WordGroup>& edited, int chosenRow)
{
    if (!showIfNotWritable())
        return false;
    try {
        // The store gets the list as loaded and the edited one. If it throws, the model's own
        // groups are untouched.
        m_store.ApplyGroupEdits(m_groups.groups(), edited, chosenRow);
    } catch (const platform::db::DbException& e) {
        showError(e.description());
        return false;
    }
    // Reads everything back instead of adopting the edited list. This also reloads the words, so
    // pending word edits must be settled before, as the controller's editGroups does.
    return LoadGroups();
}

// ---- Words

void WordLedgerModel::setRows(std::vector<WordRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // The number refers to the rows just replaced, so it is cleared before the reset signal goes
    // out.
    m_justInserted = -1;
    endResetModel();
}

// On failure, as without a group id, the list becomes empty instead of keeping another group's
// words, which a later save would store under the wrong group.
bool WordLedgerModel::LoadWords()
{
    WordStore::Words loaded;
    bool ok = true;
    try {
        if (const std::optional<std::int64_t> id = currentGroupId())
            loaded = m_store.LoadWords(*id);
    } catch (const platform::db::DbException& e) {
        showError(e.description());
        ok = false;
    }
    std::vector<WordRow> rows;
    rows.reserve(loaded.words.size());
    for (std::string& word : loaded.words)
        rows.push_back({std::move(word), 0});
    // Must be set before setRows: its reset signal makes each controller read focusOnLoad(), which
    // would otherwise still hold the previous group's row.
    m_loadedFocus = loaded.focus;
    setRows(std::move(rows));
    m_modified = false;
    return ok;
}

bool WordLedgerModel::SaveWords(int focusRow)
{
    const std::optional<std::int64_t> group = currentGroupId();
    // With no group id there is nowhere to store the words. This counts as success, so leaving
    // edit mode is not blocked.
    if (!group)
        return true;
    std::vector<std::string> words;
    words.reserve(m_rows.size());
    for (const WordRow& row : m_rows)
        words.push_back(row.text);
    if (!showIfNotWritable())
        return false;
    try {
        m_store.SaveWords(*group, words, focusRow);
    } catch (const platform::db::DbException& e) {
        showError(e.description());
        return false;
    }
    // Cleared only after the store has succeeded. After an error the words still count as
    // modified, so the question comes up again at the next try.
    m_modified = false;
    return true;
}

// Returns the number of rows inserted. Text that yields none changes nothing and does not mark the
// words as modified.
int WordLedgerModel::InsertLines(std::string_view text, bool pairs, int at)
{
    std::vector<WordRow> rows = WordRowsFromText(text, pairs);
    if (rows.empty())
        return 0;
    // The upper limit is the word count, so rows land before the marker at the latest.
    at = std::clamp(at, 0, wordCount());
    const int count = static_cast<int>(rows.size());
    beginInsertRows({}, at, at + count - 1);
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    // A row at or below the insertion point moves down: a mark on row 4 becomes 7 when three rows
    // go in at 2. The value -1 never matches, because at has been clamped to 0 or more.
    if (m_justInserted >= at)
        m_justInserted += count;
    m_modified = true;
    endInsertRows();
    return count;
}

void WordLedgerModel::InsertRow(int at, const WordRow& value)
{
    at = std::clamp(at, 0, wordCount());
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, value);
    if (m_justInserted >= at)
        ++m_justInserted;
    m_modified = true;
    endInsertRows();
}

void WordLedgerModel::InsertRowAndEdit(int at, const std::string& text)
{
    // Clamped here as well as in InsertRow, so that the number remembered below is the row really
    // used.
    at = std::clamp(at, 0, wordCount());
    InsertRow(at, {text, 0});
    // Set after InsertRow, which would otherwise shift the new mark to at + 1. It lets
    // CancelRowEdit take the row away again until FinishRowEdit has accepted it.
    m_justInserted = at;
}

void WordLedgerModel::RemoveRow(int at)
{
    removeRows(at, 1);
}

// The words come in the order of the given indexes, unlike mimeData, which sorts them; indexes
// that are no word are skipped.
std::string WordLedgerModel::SelectionText(const std::vector<int>& selected, bool withIds) const
{
    std::vector<WordRow> rows;
    for (int index : selected)
        if (isWord(index))
            rows.push_back(row(index));
    return WordSelectionText(rows, withIds);
}

bool WordLedgerModel::CanEditRow(int at) const
{
    return m_editor != nullptr && isWord(at);
}

void WordLedgerModel::FinishRowEdit(int at, const std::string& text)
{
    if (!isWord(at))
        return;
    WordRow& value = m_rows[static_cast<std::size_t>(at)];
    const std::string cut = platform::cp932::left(text, kWordBytes);
    // Compared after the cut, so typing beyond the limit of kWordBytes does not count as a change
    // when the kept part is the same.
    if (cut != value.text)
        m_modified = true;
    value.text = cut;
    // Finishing the edit makes a just inserted row permanent: it gets kNewRowId, and a later
    // cancel leaves it in place.
    if (at == m_justInserted) {
        value.id = kNewRowId;
        m_justInserted = -1;
    }
    const QModelIndex changed = index(at);
    // Emitted even for unchanged text, so that a view shows the cut word instead of what was
    // typed.
    emit dataChanged(changed, changed);
}

void WordLedgerModel::CancelRowEdit(int at)
{
    // Cancelling removes only the row InsertRowAndEdit has just made; other rows keep their text.
    // The test for at >= 0 is needed because -1 also means that there is no such row.
    if (at >= 0 && at == m_justInserted) {
        m_justInserted = -1;
        RemoveRow(at);
    }
}

// One owner at a time may edit the shared rows. The owner is only compared by address, and asking
// again as the current owner succeeds.
bool WordLedgerModel::BeginEdit(const void* owner)
{
    if (m_editor && m_editor != owner)
        return false;
    m_editor = owner;
    return true;
}

void WordLedgerModel::EndEdit(const void* owner)
{
    // A call from a window that is not the editor must not end the other one's editing, so
    // controllers can call this without checking.
    if (m_editor != owner)
        return;
    m_editor = nullptr;
}

// Asked at each write, not remembered from the start of editing, because the right to write can
// change meanwhile. False means the user has already been told.
bool WordLedgerModel::showIfNotWritable() const
{
    if (CanWrite())
        return true;
    showError(platform::Format(kNotStoredText, m_store.path().string().c_str()));
    return false;
}

void WordLedgerModel::showError(const std::string& text) const
{
    ++m_errorsShown;
    m_prompter.MessageBox(text, kCaption, framework::MB_OK | framework::MB_ICONERROR);
}

} // namespace ledgers
