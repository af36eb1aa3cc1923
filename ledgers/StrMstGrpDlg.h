// "単語ｸﾞﾙｰﾌﾟ編集": the modal dialog in which the word ledger's groups are added, renamed, moved and
// deleted. It edits a copy of the group list; OK hands the edited list to the ledger (which writes it
// in one transaction), the visible cancel asks when something was changed, Esc closes without asking.
#pragma once

#include "ledgers/StrDlgList.h"
#include "ledgers/model/LedgerTransfer.h"
#include "ledgers/model/WordStore.h"
#include "widgets/DialogX.h"

#include <QAbstractListModel>
#include <functional>
#include <set>
#include <vector>

class QLabel;
class QPushButton;

namespace framework {
class Prompter;
}

namespace ledgers {

// The dialog's copy of the groups: text and GrpID per row (for a new group an id no group of the
// ledger has), then the end marker "以上..".
class GroupListModel : public QAbstractListModel, public WordListRows
{
public:
    static constexpr const char* kEndMarker = "以上..";

    explicit GroupListModel(const std::vector<WordGroup>& groups, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<WordRow>& rows() const { return m_rows; }
    std::vector<WordGroup> groups() const;
    bool isModified() const { return m_modified; }
    void insertRowAndEdit(int row, const std::string& text);

    // WordListRows
    QAbstractItemModel& itemModel() override { return *this; }
    bool isWord(int row) const override { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    bool isJustInserted(int row) const override { return row >= 0 && row == m_justInserted; }
    void cancelRowEdit(int row) override;
    int insertLines(const std::string& text, bool pairs, int row) override;
    void removeRow(int row) override;
    std::unique_ptr<QMimeData> rowData(int row) const override;

private:
    std::vector<WordRow> m_rows;
    std::set<std::int64_t> m_loadedIds;  // the groups as the ledger holds them
    std::int64_t m_newRowId = kNewRowId; // the id of new rows: none of m_loadedIds
    int m_justInserted = -1;
    bool m_modified = false;
};

class CStrMstGrpDlg : public CDialogX
{
public:
    enum { IDD = 491 };
    static constexpr const char* kNewGroupName = "新しいｸﾞﾙｰﾌﾟ名";

    // apply writes the edited list (OK); false when it failed (the error was shown): the dialog stays.
    using Apply = std::function<bool(const std::vector<WordGroup>& edited, int chosenRow)>;
    // autoScrollMs: the setting "AutoScrollTimer_y", the list's auto-scroll while a row is dragged.
    CStrMstGrpDlg(const std::vector<WordGroup>& groups, int selectedRow, int columnWidth,
                  framework::Prompter& prompter, Apply apply, bool showToolTips, int autoScrollMs,
                  QWidget* parent = nullptr);
    ~CStrMstGrpDlg() override;

    GroupListModel& groupRows() { return m_rows; }
    CStrDlgList* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* moveButton() const { return m_move; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* messageLine() const { return m_message; }
    bool isMoving() const { return m_moving; }

    void AddGroup();
    void RenameGroup();
    void ToggleMove();
    void DeleteGroup();
    void CancelClicked(); // the visible cancel
    void accept() override;
    void reject() override; // Esc

private:
    void UpdateButtons(int row);
    void MoveRow(int target);
    void EndMove();
    void contextMenu(const QPoint& global, int row);

    framework::Prompter& m_prompter;
    Apply m_apply;
    GroupListModel m_rows;
    CStrDlgList* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_move = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_message = nullptr;
    bool m_moving = false;
    int m_moveRow = -1;
};

} // namespace ledgers
