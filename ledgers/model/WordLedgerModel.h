// The word ledger as one model per ledger file, shared by the top-level ledger window and the one in
// the ledger pane: the group list (groups(), for the group selector) and the words of the current
// group followed by the end-marker row "以上...", which is never stored, edited, dragged or copied
// (no row at all while there is no group). It holds the working copy of the words between loads and
// stores, the modified mark, and lets one instance at a time edit.
#pragma once

#include "ledgers/model/LedgerTransfer.h"
#include "ledgers/model/WordStore.h"

#include <QAbstractListModel>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {
class Prompter;
}

namespace ledgers {

// The group names in selector order; IdRole gives the GrpID.
class WordGroupModel : public QAbstractListModel
{
public:
    enum Role {
        IdRole = Qt::UserRole + 1 // qint64
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const std::vector<WordGroup>& groups() const { return m_groups; }
    void setGroups(std::vector<WordGroup> groups);

private:
    std::vector<WordGroup> m_groups;
};

class WordLedgerModel : public QAbstractListModel
{
public:
    static constexpr const char* kEndMarker = "以上...";
    static constexpr const char* kCaption = "単語台帳";
    // A ledger file the user may read but not write (its path): edit mode is refused, and a store
    // that finds the file so says it.
    static constexpr const char* kNotEditableText =
        "単語台帳用のﾌｧｲﾙ[%s]に書き込めません。\n単語台帳は編集できません。";
    static constexpr const char* kNotStoredText =
        "単語台帳用のﾌｧｲﾙ[%s]に書き込めないため、変更を保存できませんでした。";

    enum Role {
        IdRole = Qt::UserRole + 1, // qint64: 0 loaded, -1 new, or the value a private drop carried
        EndMarkerRole              // bool
    };

    // path: the ledger file (data folder + "StrE1.mdb"). Database errors are shown through prompter
    // (caption "単語台帳", error icon). Nothing is read until LoadGroups.
    WordLedgerModel(std::filesystem::path path, framework::Prompter& prompter, QObject* parent = nullptr);
    ~WordLedgerModel() override;

    // ---- QAbstractListModel. Display and edit role: the word. Word rows are editable while an
    // instance edits; setData(EditRole) is the end of an in-place edit (FinishRowEdit). Drags carry
    // WordMimeData; drops (only while an instance edits) insert before the row dropped on, the end
    // marker included, never after it; a move's source is removed by the view through removeRows.
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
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

    // ---- Groups
    WordGroupModel& groups() { return m_groups; }
    const WordGroupModel& groups() const { return m_groups; }
    int currentGroupRow() const { return m_groupRow; }
    // The current group's GrpID; none while there is no group.
    std::optional<std::int64_t> currentGroupId() const;
    // Reads the groups (consuming the focus marks), selects the marked one and loads its words.
    bool LoadGroups();
    // Whether the ledger file the model read is no longer the file at its path (WordStore::FileMoved):
    // LoadGroups then reads the file now there.
    bool FileMoved() const { return m_store.FileMoved(); }
    // Makes the group at row current and loads its words (the caller has dealt with pending edits).
    bool SelectGroup(int row);
    // Whether the user may write the ledger file (WordStore::CanWrite).
    bool CanWrite() const { return m_store.CanWrite(); }
    const WordStore& store() const { return m_store; }
    // Marks the current group to reopen at the next load (not in a file the user may not write: the
    // mark only remembers a place).
    bool MarkFocusGroup();
    // Writes the groups dialog's list (ids of the current groups, kNewGroup for new ones) and loads the
    // groups and the selected group's words again. False after showing a database error, or
    // kNotStoredText when the user may not write the file: nothing was changed then.
    bool ApplyGroupEdits(const std::vector<WordGroup>& edited, int chosenRow);

    // ---- Words
    int wordCount() const { return static_cast<int>(m_rows.size()); }
    bool hasEndMarker() const { return m_groupRow >= 0; }
    bool isEndMarker(int row) const { return hasEndMarker() && row == wordCount(); }
    bool isWord(int row) const { return row >= 0 && row < wordCount(); }
    const WordRow& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    const std::vector<WordRow>& rows() const { return m_rows; }
    // Reads the current group's words; clears the modified mark. focusOnLoad() is then the row the
    // table marked (0 when none).
    bool LoadWords();
    int focusOnLoad() const { return m_loadedFocus; }
    // Stores the words with the focus mark on focusRow and clears the modified mark. False after
    // showing a database error, or kNotStoredText when the user may not write the file: the table and
    // the mark are unchanged.
    bool SaveWords(int focusRow);

    // Inserts the lines of a text before row (WordRowsFromText); returns the number of rows made.
    int InsertLines(std::string_view text, bool pairs, int row);
    // Inserts one row before row (id 0, as the insert-row command makes it).
    void InsertRow(int row, const WordRow& value);
    // Inserts a row that is to be edited at once (the groups dialog's new group): when its edit is
    // cancelled the row goes; when it ends normally the row's id becomes -1.
    void InsertRowAndEdit(int row, const std::string& text);
    void RemoveRow(int row);
    // The texts of the rows (the end marker left out), in both clipboard forms.
    std::string SelectionText(const std::vector<int>& rows, bool withIds) const;

    // ---- The modified mark: raised by an insertion, a deletion or an edit that changed a text; clear
    // after a load and after a successful store.
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // ---- Editing a row in place (the window's delegate).
    // Whether the row may be opened: an instance edits and it is a word row.
    bool CanEditRow(int row) const;
    bool isJustInserted(int row) const { return row >= 0 && row == m_justInserted; }
    // The edit ended: text is the editor's text (cut to 50 CP932 bytes); a changed text raises the
    // modified mark; a just-inserted row becomes a new row (id -1).
    void FinishRowEdit(int row, const std::string& text);
    // The edit was cancelled (Esc): a just-inserted row is removed, any other row kept as it was.
    void CancelRowEdit(int row);

    // ---- Edit mode, one instance at a time. owner is the instance (its controller).
    const void* editor() const { return m_editor; }
    bool BeginEdit(const void* owner);
    void EndEdit(const void* owner);
    // How many database errors the model has shown so far: the main window's close tells the user of
    // the file once, and writes nothing more once an error of it was shown.
    int errorsShown() const { return m_errorsShown; }

private:
    // True when the file may be written; else kNotStoredText is shown.
    bool showIfNotWritable() const;
    void showError(const std::string& text) const;
    void setRows(std::vector<WordRow> rows);
    int dropRow(int row, const QModelIndex& parent) const;

    WordStore m_store;
    framework::Prompter& m_prompter;
    mutable int m_errorsShown = 0;
    WordGroupModel m_groups;
    int m_groupRow = -1;
    std::vector<WordRow> m_rows;
    int m_loadedFocus = 0;
    bool m_modified = false;
    int m_justInserted = -1;
    const void* m_editor = nullptr;
};

} // namespace ledgers
