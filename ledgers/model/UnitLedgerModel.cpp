// The unit ledger's list, shared by its two windows.
#include "ledgers/model/UnitLedgerModel.h"

#include "framework/core/Prompter.h"
#include "ledgers/model/LedgerTransfer.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlNames.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

#include <algorithm>

namespace ledgers {

UnitLedgerModel::UnitLedgerModel(std::filesystem::path path, framework::Prompter& prompter, QObject* parent)
    : QAbstractListModel(parent), m_store(std::move(path)), m_prompter(prompter)
{
}

UnitLedgerModel::~UnitLedgerModel() = default;

int UnitLedgerModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: entries have no children, and the root has one row more than the entries, for
    // the end marker.
    return parent.isValid() ? 0 : entryCount() + 1;
}

QVariant UnitLedgerModel::data(const QModelIndex& index, int role) const
{
    // Row entryCount() passes on purpose, being the end marker; entry() must not be called for it,
    // hence the marker tests below.
    if (!index.isValid() || index.row() > entryCount())
        return {};
    const bool marker = isEndMarker(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(marker ? std::string(kEndMarker) : UnitDisplayText(entry(index.row())));
    case CodeRole:
        return marker ? QString() : QString::fromStdString(entry(index.row()).code);
    case UnitRole:
        return marker ? QString() : QString::fromStdString(entry(index.row()).unit);
    case EndMarkerRole:
        return marker;
    default:
        return {};
    }
}

Qt::ItemFlags UnitLedgerModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the root, which Qt asks about when a drop falls between rows,
    // so it needs the drop flag as well.
    if (!index.isValid())
        return m_editor ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!isEndMarker(index.row()))
        result |= Qt::ItemIsDragEnabled;
    if (m_editor)
        result |= Qt::ItemIsDropEnabled;
    return result;
}

Qt::DropActions UnitLedgerModel::supportedDragActions() const
{
    return m_editor ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction;
}

Qt::DropActions UnitLedgerModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList UnitLedgerModel::mimeTypes() const
{
    return {kUnitEntryMimeType, QStringLiteral("text/plain")};
}

QMimeData* UnitLedgerModel::mimeData(const QModelIndexList& indexes) const
{
    // The first real entry among the indexes is the one carried; the end marker is passed over.
    // release() hands the object to the caller, as Qt expects of mimeData.
    for (const QModelIndex& index : indexes)
        if (index.isValid() && isEntry(index.row()))
            return UnitMimeData(entry(index.row()), m_editor != nullptr).release();
    return nullptr;
}

bool UnitLedgerModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                      const QModelIndex& parent) const
{
    if (!data || !m_editor || (action != Qt::CopyAction && action != Qt::MoveAction))
        return false;
    // Qt reports a drop on a row through parent, and a drop between rows through row with an
    // invalid parent. With five entries, target 5 is the marker and inserts after the last entry.
    // A drop on empty space arrives as row -1 and is refused.
    const int target = parent.isValid() ? parent.row() : row;
    return target >= 0 && target <= entryCount() && UnitFromMimeData(*data).has_value();
}

bool UnitLedgerModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // canDropMimeData has just parsed the same data successfully, so the optional holds a value.
    InsertEntry(parent.isValid() ? parent.row() : row, *UnitFromMimeData(*data));
    return true;
}

bool UnitLedgerModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The range must end before the marker: with five entries, row 4 with count 2 is refused.
    // beginRemoveRows takes an inclusive last row, hence the - 1 below.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > entryCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_entries.erase(m_entries.begin() + row, m_entries.begin() + row + count);
    endRemoveRows();
    return true;
}

int UnitLedgerModel::FindCode(std::string_view typed) const
{
    const UnitEntry code = NormalisedUnit(typed, {});
    if (code.code == "   ")
        return -1;
    // The code field always holds its 3 positions, blanks included: "1" typed reads "1  " and finds the
    // entry of code "1  ", not "10 ". Letters compare without case, as the list's search does.
    for (int row = 0; row < entryCount(); ++row)
        if (platform::db::equalsNoCase(entry(row).code, code.code))
            return row;
    return -1;
}

void UnitLedgerModel::SetEntry(int row, const UnitEntry& value)
{
    if (!isEntry(row))
        return;
    m_entries[static_cast<std::size_t>(row)] = NormalisedUnit(value.code, value.unit);
    const QModelIndex changed = index(row);
    // Tells both windows; a controller that is not editing refills its fields if this is its
    // selected row.
    emit dataChanged(changed, changed);
}

void UnitLedgerModel::InsertEntry(int row, const UnitEntry& value)
{
    row = std::clamp(row, 0, entryCount());
    beginInsertRows({}, row, row);
    m_entries.insert(m_entries.begin() + row, NormalisedUnit(value.code, value.unit));
    endInsertRows();
}

void UnitLedgerModel::RemoveEntry(int row)
{
    // removeRows checks the range, so a row that is no entry, the marker included, is left alone.
    removeRows(row, 1);
}

bool UnitLedgerModel::LoadUnits()
{
    std::vector<UnitEntry> loaded;
    bool ok = true;
    try {
        loaded = m_store.LoadUnits();
    } catch (const platform::db::DbException& e) {
        showError(e.description());
        ok = false;
    }
    // The read and its error box come before the reset begins, so views are not caught halfway
    // through one. After an error loaded is still empty, which leaves the marker alone in the
    // list.
    beginResetModel();
    m_entries = std::move(loaded);
    endResetModel();
    return ok;
}

bool UnitLedgerModel::SaveUnits()
{
    // Asked first, so that an unwritable file is reported by its path and not through a database
    // error.
    if (!CanWrite()) {
        showError(platform::Format(kNotStoredText, m_store.path().string().c_str()));
        return false;
    }
    try {
        m_store.SaveUnits(m_entries);
        return true;
    } catch (const platform::db::DbException& e) {
        showError(e.description());
        return false;
    }
}

bool UnitLedgerModel::SaveLedgerState(int row)
{
    if (!isEntry(row) || !CanWrite())
        return true;
    try {
        m_store.SaveLedgerState(row);
        return true;
    } catch (const platform::db::DbException& e) {
        showError(e.description());
        return false;
    }
}

bool UnitLedgerModel::BeginEdit(const void* owner)
{
    // owner serves as an identity and is compared, not dereferenced. A repeated call by the
    // present editor succeeds.
    if (m_editor && m_editor != owner)
        return false;
    m_editor = owner;
    return true;
}

void UnitLedgerModel::EndEdit(const void* owner)
{
    // A window that is not editing may call this, as the controller's destructor does, without
    // ending the other's edit.
    if (m_editor != owner)
        return;
    m_editor = nullptr;
}

void UnitLedgerModel::showError(const std::string& text) const
{
    // SaveUnits' refusal of an unwritable file is counted here too, along with the database
    // errors.
    ++m_errorsShown;
    m_prompter.MessageBox(text, kCaption, framework::MB_OK | framework::MB_ICONERROR);
}

} // namespace ledgers
