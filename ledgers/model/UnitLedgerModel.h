// The unit ledger's list as one model per ledger file, shared by the top-level ledger window and the
// one in the ledger pane: the entries in list order and, always last, the end marker "...以上..",
// which is never stored, edited, dragged or copied. It holds the working copy between loads and saves
// and lets one instance at a time edit it, so that the two never write stale copies over each other.
#pragma once

#include "ledgers/model/UnitStore.h"

#include <QAbstractListModel>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace framework {
class Prompter;
}

namespace ledgers {

class UnitLedgerModel : public QAbstractListModel
{
public:
    static constexpr const char* kEndMarker = "...以上..";
    static constexpr const char* kCaption = "単位台帳";
    // A ledger file the user may read but not write (its path): edit mode is refused, and a store
    // that finds the file so says it.
    static constexpr const char* kNotEditableText =
        "単位台帳用のﾌｧｲﾙ[%s]に書き込めません。\n単位台帳は編集できません。";
    static constexpr const char* kNotStoredText =
        "単位台帳用のﾌｧｲﾙ[%s]に書き込めないため、変更を保存できませんでした。";

    enum Role {
        CodeRole = Qt::UserRole + 1, // the code (3 bytes), QString; empty for the end marker
        UnitRole,                    // the unit text, QString; empty for the end marker
        EndMarkerRole                // bool
    };

    // path: the ledger file (data folder + "TaniE1.mdb"). Database errors are shown through prompter
    // (caption "単位台帳", error icon). Nothing is read until LoadUnits.
    UnitLedgerModel(std::filesystem::path path, framework::Prompter& prompter, QObject* parent = nullptr);
    ~UnitLedgerModel() override;

    // ---- QAbstractListModel. DisplayRole is UnitDisplayText (the marker's own text for the marker).
    // Drags carry UnitMimeData; drops (only while an instance edits) insert before the row dropped on,
    // and a move's source is removed through removeRows by the view, after the copy was inserted.
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // ---- The entries (rows 0 .. entryCount() - 1; the marker is row entryCount()).
    int entryCount() const { return static_cast<int>(m_entries.size()); }
    bool isEndMarker(int row) const { return row == entryCount(); }
    bool isEntry(int row) const { return row >= 0 && row < entryCount(); }
    const UnitEntry& entry(int row) const { return m_entries.at(static_cast<std::size_t>(row)); }
    const std::vector<UnitEntry>& entries() const { return m_entries; }
    // The first entry whose code is the code field's text with its blanks ("1" typed into the empty
    // field reads "1  "), letters without case; -1 when none is or the field holds three blanks.
    int FindCode(std::string_view typed) const;
    // Edits (the caller is the instance in edit mode). Entries are normalised (NormalisedUnit).
    void SetEntry(int row, const UnitEntry& entry);
    // Inserts before row (0 .. entryCount(): before the marker at the latest).
    void InsertEntry(int row, const UnitEntry& entry);
    void RemoveEntry(int row);

    // ---- The store.
    // Reads the table; on a database error the list holds only the marker and the error is shown.
    bool LoadUnits();
    // Whether the ledger file the model read is no longer the file at its path (UnitStore::FileMoved):
    // LoadUnits then reads the file now there.
    bool FileMoved() const { return m_store.FileMoved(); }
    // Whether the user may write the ledger file (UnitStore::CanWrite).
    bool CanWrite() const { return m_store.CanWrite(); }
    // Writes the entries; false after showing the error (kNotStoredText when the user may not write
    // the file), the table then unchanged.
    bool SaveUnits();
    // Marks the entry at row in the table (nothing for the marker, nor in a file the user may not
    // write: the mark only remembers a place); false after showing an error.
    bool SaveLedgerState(int row);

    // ---- Edit mode, one instance at a time. owner is the instance (its controller).
    const void* editor() const { return m_editor; }
    // True when owner now edits (or already did); false while another instance edits.
    bool BeginEdit(const void* owner);
    void EndEdit(const void* owner);

    UnitStore& store() { return m_store; }
    // How many database errors the model has shown so far: the main window's close tells the user of
    // the file once, and writes nothing more once an error of it was shown.
    int errorsShown() const { return m_errorsShown; }

private:
    void showError(const std::string& text) const;

    UnitStore m_store;
    framework::Prompter& m_prompter;
    mutable int m_errorsShown = 0;
    std::vector<UnitEntry> m_entries;
    const void* m_editor = nullptr;
};

} // namespace ledgers
