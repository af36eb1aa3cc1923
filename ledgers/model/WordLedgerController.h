// What one word ledger window holds besides the shared groups and words: view or edit mode,
// always-show, the focused row, the drag and auto-hide state and the timers it waits for.
// Window-free: the window forwards its events and commands and implements the host (WordLedgerHost).
//
// A word may still be open in the window's editor when edit mode ends, the group changes, the
// groups dialog opens or the window hides: before it asks or stores, the controller calls the host's
// commitEditor(), which must commit the open editor into the model at once, so that the word typed
// last is stored with the others.
#pragma once

#include "ledgers/model/LedgerWindowController.h"
#include "ledgers/model/WordLedgerModel.h"

#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace framework {
class Prompter;
}

namespace ledgers {

// The editing mode of the word list: 0 rows cannot be edited, 1 the focused row opens for editing as
// soon as it gets the focus (the ledger's edit mode), 2 rows are edited on request (groups dialog).
enum class WordListEditing { Off = 0, FocusedRow = 1, OnRequest = 2 };

struct WordCommandState
{
    bool insertEnabled = false;     // 32889: view mode, a word focused (the window adds: a target)
    bool copyEnabled = false;       // 57634: a word selected
    bool cutEnabled = false;        // 32890: edit mode, a word selected
    bool deleteEnabled = false;     // 32891: edit mode, a word selected
    bool insertRowEnabled = false;  // 32892: edit mode, a row selected
    bool pasteEnabled = false;      // 32893: edit mode, a row selected
    bool editGroupsEnabled = false; // 32874: edit mode
    bool editModeEnabled = false;   // 32894: not while the other instance edits
    bool editModeChecked = false;
    bool alwaysShowEnabled = false; // 32895: view mode; a pane only while it floats
    bool alwaysShowChecked = false;
};

// What a word ledger window does for its controller.
class WordLedgerHost : public LedgerWindowHost
{
public:
    // Commit the word open in the list's editor into the model, now (see above).
    virtual void commitEditor() {}
    // Open the row for editing in place.
    virtual void editRow(int /*row*/) {}
    // Open the groups dialog (entering edit mode with no group at all).
    virtual void openGroupsDialog() {}
    virtual void focusRowChanged(int /*row*/) {}
};

class WordLedgerController : public LedgerWindowController
{
public:
    static constexpr const char* kSaveQuestion = "単語台帳のﾃﾞｰﾀを保存しますか";
    static constexpr const char* kSaveCaption = "単語台帳 編集保存確認";

    WordLedgerController(WordLedgerModel& model, LedgerInstance instance, framework::Prompter& prompter,
                         WordLedgerHost& host, bool alwaysShow = true);
    ~WordLedgerController() override;

    WordLedgerModel& model() const { return m_model; }
    WordListEditing listEditing() const
    {
        return isEditing() ? WordListEditing::FocusedRow : WordListEditing::Off;
    }

    // The row with the focus mark (the list's current row); -1 when the list has no rows.
    int focusRow() const { return m_focusRow; }
    void setFocusRow(int row);

    WordCommandState commandState() const;
    // The focused word, to insert into the field being typed; nothing in edit mode or on the marker.
    std::optional<std::string> insertionText() const;

    // ---- Row commands (edit mode, except copy)
    std::unique_ptr<QMimeData> copySelection() const;
    std::unique_ptr<QMimeData> cutSelection();
    void deleteSelection();
    // An empty row before the focused one, focused; in edit mode the window opens it for editing
    // (WordLedgerHost::editRow).
    void insertBlankRow();
    // The clipboard's plain text as rows before the focused row (ids -1). clipboard null means the
    // clipboard could not be read: "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのｵｰﾌﾟﾝに失敗しました。" is shown and nothing changes.
    bool pasteLines(const QMimeData* clipboard);

    // ---- Modes
    // Enters or leaves edit mode (32894). Entering: refused (false) while the other instance edits,
    // and, with WordLedgerModel::kNotEditableText, when the user may not write the ledger file;
    // always-show saved and switched off; with no group at all the host opens the groups dialog;
    // the focused row opens for editing. Leaving: endEditMode.
    bool toggleEditMode();
    // Commits the open editor, then asks "単語台帳のﾃﾞｰﾀを保存しますか" when the words were modified:
    // Yes stores them (a failed store is shown and edit mode goes on: false); No, or nothing modified,
    // loads the group's words again. Always-show gets back its value of before.
    bool endEditMode();
    // Leaves edit mode at a close (the window's, the main window's): as endEditMode, but a store
    // refused because the user may not write the file drops the edits (its box said so) and goes on;
    // false only when the store failed while the file may be written (another program holds it).
    bool closeEditMode();
    // The group selector chose row: in edit mode the pending words are asked about and stored first
    // (a failed store keeps the old group: false); then the group's words are loaded.
    bool selectGroup(int row, bool force = false);
    // 32874: deals with pending word edits as a group change does, then gives the group list for the
    // groups dialog to edit (nothing when the store failed).
    std::optional<std::vector<WordGroup>> editGroups();
    // The groups dialog's OK.
    bool applyGroupEdits(const std::vector<WordGroup>& edited, int chosenRow);

    // ---- Window events (the shared ones are LedgerWindowController's)
    // The focus went from the list to the main window: a floating pane without always-show, in view
    // mode, hides (kHidePaneMs later). Nothing for the top-level window or a docked pane.
    void listFocusLeftToMainWindow();
    // A drag from this window's list: its data (null for the end marker). The window starts its
    // drags with this and dragActions(), not with the shared model's, which cannot tell which
    // instance drags.
    std::unique_ptr<QMimeData> dragData(int row) const;
    // Ends edit mode (with the question, closeEditMode) and marks the current group to reopen next
    // time: on hiding, on closing and when the main window closes. False when edit mode could not end.
    bool saveLedgerState() override;
    // The window hides (ShowLedger with SW_HIDE).
    void hidden();

private:
    bool storePendingWords();
    // View mode again; reload: the group's stored words back (the focus kept when nothing was modified).
    void leaveEditMode(bool reload, bool modified);

    WordLedgerModel& m_model;
    framework::Prompter& m_prompter;
    WordLedgerHost& m_host;
    int m_focusRow = -1;
    QObject m_connections; // the context of the connections to the shared model (ends them first)
};

} // namespace ledgers
