// What one unit ledger window holds besides the shared list: view or edit mode, always-show, the
// selected row, the code and unit fields, the field used last, the drag and auto-hide state and the
// timers it waits for. Window-free: the window forwards its events (activated(), deactivated(),
// timerFired(), typing, commands) and shows what the controller reports through its host
// (UnitLedgerHost); tests drive it the same way with a recording host.
#pragma once

#include "ledgers/model/LedgerWindowController.h"
#include "ledgers/model/UnitLedgerModel.h"

#include <QObject>
#include <memory>
#include <optional>
#include <string>

class QMimeData;

namespace framework {
class Prompter;
}

namespace ledgers {

enum class UnitField { Code, Unit };

// The enabling of the ledger's menu commands (the insertion command also needs a target, which the
// window finds: insertEnabled is true when the controller has something to insert).
struct UnitCommandState
{
    bool insertEnabled = false;     // 32889: view mode, a unit selected
    bool copyEnabled = false;       // 57634: a unit selected
    bool cutEnabled = false;        // 32890: edit mode, a unit selected
    bool deleteEnabled = false;     // 32891: edit mode, a unit selected
    bool insertRowEnabled = false;  // 32892: edit mode, any row selected
    bool pasteEnabled = false;      // 32893: edit mode, any row selected, text on the clipboard
    bool editModeEnabled = false;   // 32894: not while the other instance edits
    bool editModeChecked = false;   //        checked in edit mode
    bool alwaysShowEnabled = false; // 32895: view mode; a pane only while it floats
    bool alwaysShowChecked = false;
};

// What a unit ledger window shows of its controller's state.
class UnitLedgerHost : public LedgerWindowHost
{
public:
    virtual void fieldsChanged() {}
    virtual void currentRowChanged(int /*row*/) {}
    virtual void focusField(UnitField /*field*/) {}
};

class UnitLedgerController : public LedgerWindowController
{
public:
    static constexpr const char* kSaveQuestion = "単位台帳の変更を保存しますか？";
    static constexpr const char* kSaveCaption = "単位台帳 編集保存確認";

    // model: the ledger's one shared list (loaded by its owner). alwaysShow: the stored always-show
    // of the top-level window (a pane starts with it on).
    UnitLedgerController(UnitLedgerModel& model, LedgerInstance instance, framework::Prompter& prompter,
                         UnitLedgerHost& host, bool alwaysShow = true);
    ~UnitLedgerController() override;

    UnitLedgerModel& model() const { return m_model; }

    // ---- Selection and fields
    int currentRow() const { return m_row; }
    // Selects a row (the list's selection changed): the fields show its code and unit.
    void setCurrentRow(int row);
    const std::string& codeField() const { return m_code; }
    const std::string& unitField() const { return m_unit; }
    UnitField lastField() const { return m_lastField; }
    // The end marker selected: both fields read-only; otherwise the unit field only in view mode.
    bool codeReadOnly() const;
    bool unitReadOnly() const;
    // The user typed into a field (text: its whole new text). View mode: a code selects the entry with
    // that code and the unit field shows its unit. Edit mode: the entry at the caret takes the fields.
    void codeTyped(const std::string& text);
    void unitTyped(const std::string& text);
    // The detail view's hook when the input cursor enters its unit column: the unit field shows the
    // cell's text and the code field "---" (no code search); nothing when the text is blank.
    void showCellUnit(const std::string& cellText);
    // A field took the focus. In view mode the unit field hands it to the code field.
    void fieldFocused(UnitField field);
    // The list took the focus (not while a button press on it is handled): after 100 ms the field
    // used last takes it back.
    void listFocused(bool buttonDown);
    // Tab in a field: in edit mode the other field takes the focus 10 ms later.
    void tabPressed();

    // ---- Commands
    UnitCommandState commandState(bool clipboardHasText) const;
    // The text to insert into the field being typed (UnitInsertionText), nothing in edit mode or with
    // the end marker selected.
    std::optional<std::string> insertionText() const;
    // The clipboard data of the selected unit; null with the end marker selected.
    std::unique_ptr<QMimeData> copyEntry() const;
    // Edit mode: copy, then delete the selected unit.
    std::unique_ptr<QMimeData> cutEntry();
    // Edit mode: delete the selected unit, the selection staying at its index.
    void deleteEntry();
    // Edit mode: a new entry before the selected row, selected, with the next number as its code
    // (NextUnitCode) and no unit; the fields show that code and an empty unit.
    void insertBlankEntry();
    // Edit mode: the clipboard's entry (UnitFromMimeData) before the selected row, selected. clipboard
    // null means the clipboard could not be read: nothing is inserted and "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのｵｰﾌﾟﾝに失敗しま
    // した。" is shown. False when nothing was inserted.
    bool pasteEntry(const QMimeData* clipboard);

    // Enters or leaves edit mode (32894). Entering: refused (false) while the other instance edits,
    // and, with UnitLedgerModel::kNotEditableText, when the user may not write the ledger file;
    // always-show is saved and switched off; the selection is remembered. Leaving: endEditMode.
    bool toggleEditMode();
    // Leaves edit mode with the question "単位台帳の変更を保存しますか？": Yes stores the list (a failed
    // store is shown and edit mode goes on: false), No reloads it and reselects the row of the start of
    // edit mode. Always-show gets back its value of before. True when view mode was reached.
    bool endEditMode();
    // Leaves edit mode at a close (the window's, the main window's): as endEditMode, but a store
    // refused because the user may not write the file drops the edits (its box said so) and goes on;
    // false only when the store failed while the file may be written (another program holds it).
    bool closeEditMode();

    // ---- Window events (the shared ones are LedgerWindowController's)
    // A drag from this window's list: its data (the private entry only in edit mode; null for the
    // end marker). The window starts its drags with this and dragActions(), not with the shared
    // model's, which cannot tell which instance drags.
    std::unique_ptr<QMimeData> dragData(int row) const;
    // The pane was hidden: edit mode ends with the question.
    void paneHidden();
    // The window closes, or the main window does: edit mode ends with the question (closeEditMode),
    // then the selected entry is marked in the table. False when edit mode could not end.
    bool saveLedgerState() override;

private:
    void modeEntered() override;
    void fieldTimerFired(LedgerTimer timer) override;
    void dragEnded() override;
    // View mode again; reload: the stored list back, with the selection of the start of edit mode.
    void leaveEditMode(bool reload);
    void showEntry(int row);
    void writeFieldsToEntry();
    void followModelReset();

    UnitLedgerModel& m_model;
    framework::Prompter& m_prompter;
    UnitLedgerHost& m_host;
    int m_row = 0;
    int m_rowAtEditStart = 0;
    std::string m_code = "   ";
    std::string m_unit;
    UnitField m_lastField = UnitField::Code;
    QObject m_connections; // the context of the connections to the shared model (ends them first)
};

} // namespace ledgers
