// One word ledger window's state over the shared groups and words.
#include "ledgers/model/WordLedgerController.h"

#include "framework/core/Prompter.h"
#include "platform/text/Format.h"

#include <QMimeData>
#include <algorithm>

namespace ledgers {

// Both windows share one model, so this controller follows its signals instead of relying on its
// own calls. The first focus is assigned directly, without telling the host.
WordLedgerController::WordLedgerController(WordLedgerModel& model, LedgerInstance instance,
                                           framework::Prompter& prompter, WordLedgerHost& host,
                                           bool alwaysShow)
    : LedgerWindowController(instance, host, alwaysShow), m_model(model), m_prompter(prompter), m_host(host)
{
    // A load (by either instance) puts the focus where the table marked it; the other instance's
    // edits keep this one's focus in range.
    QObject::connect(&m_model, &QAbstractItemModel::modelReset, &m_connections, [this] {
        setFocusRow(m_model.rowCount() == 0 ? -1 : std::min(m_model.focusOnLoad(), m_model.rowCount() - 1));
    });
    QObject::connect(&m_model, &QAbstractItemModel::rowsRemoved, &m_connections,
                     [this] { setFocusRow(std::min(m_focusRow, m_model.rowCount() - 1)); });
    if (m_model.rowCount() > 0)
        m_focusRow = std::min(m_model.focusOnLoad(), m_model.rowCount() - 1);
}

WordLedgerController::~WordLedgerController()
{
    // The model keeps only the owner's address. If it stayed set after this controller is gone,
    // BeginEdit would refuse the other window. EndEdit ignores the call when the other instance is
    // the editor.
    m_model.EndEdit(this);
}

// Accepts any number: with five rows, 9 becomes 4 and -3 becomes 0, and an empty list gives -1.
// The host is told only when the row number changes.
void WordLedgerController::setFocusRow(int row)
{
    row = m_model.rowCount() == 0 ? -1 : std::clamp(row, 0, m_model.rowCount() - 1);
    if (row == m_focusRow)
        return;
    m_focusRow = row;
    m_host.focusRowChanged(row);
}

WordCommandState WordLedgerController::commandState() const
{
    // False on the end marker, which is a row but not a word. Inserting and pasting need only a
    // focused row, because they put rows before it and so work on the marker too.
    const bool word = m_model.isWord(m_focusRow);
    const bool anyRow = m_focusRow >= 0;
    WordCommandState state;
    state.insertEnabled = !isEditing() && word;
    state.copyEnabled = word;
    state.cutEnabled = isEditing() && word;
    state.deleteEnabled = isEditing() && word;
    state.insertRowEnabled = isEditing() && anyRow;
    state.pasteEnabled = isEditing() && anyRow;
    state.editGroupsEnabled = isEditing();
    state.editModeEnabled = m_model.editor() == nullptr || m_model.editor() == this;
    state.editModeChecked = isEditing();
    state.alwaysShowEnabled = !isEditing() && (m_instance == LedgerInstance::TopLevel || m_floating);
    state.alwaysShowChecked = m_alwaysShow;
    return state;
}

std::optional<std::string> WordLedgerController::insertionText() const
{
    if (isEditing() || !m_model.isWord(m_focusRow))
        return std::nullopt;
    return m_model.row(m_focusRow).text;
}

// ---- Row commands

std::unique_ptr<QMimeData> WordLedgerController::copySelection() const
{
    std::vector<WordRow> rows;
    if (m_model.isWord(m_focusRow))
        rows.push_back(m_model.row(m_focusRow));
    return WordMimeData(rows);
}

std::unique_ptr<QMimeData> WordLedgerController::cutSelection()
{
    if (!isEditing() || !m_model.isWord(m_focusRow))
        return nullptr;
    // The copy must come first: deleteSelection moves the focus to the following row, and the copy
    // would then hold the wrong word.
    auto data = copySelection();
    deleteSelection();
    return data;
}

void WordLedgerController::deleteSelection()
{
    if (!isEditing() || !m_model.isWord(m_focusRow))
        return;
    const int row = m_focusRow;
    m_model.RemoveRow(row);
    // The next row moves up into the same number, which setFocusRow would take for no change.
    // Clearing the focus first makes it notify the host that another word is now focused.
    m_focusRow = -1;
    setFocusRow(row);
}

void WordLedgerController::insertBlankRow()
{
    if (!isEditing() || m_focusRow < 0)
        return;
    const int row = m_focusRow;
    // The new row takes the focused row's number and pushes that row down. As in deleteSelection,
    // the focus is cleared so that the host hears of it before it is asked to open the editor.
    m_model.InsertRow(row, {});
    m_focusRow = -1;
    setFocusRow(row);
    m_host.editRow(row);
}

bool WordLedgerController::pasteLines(const QMimeData* clipboard)
{
    if (!isEditing() || m_focusRow < 0)
        return false;
    if (!clipboard) {
        m_prompter.MessageBox(kClipboardOpenFailed, WordLedgerModel::kCaption,
                              framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    if (!clipboard->hasText())
        return false;
    // False also when the text yields no rows. The focus number stays, so after three lines pasted
    // at row 2, row 2 is the first pasted line.
    return m_model.InsertLines(clipboard->text().toStdString(), false, m_focusRow) > 0;
}

// ---- Modes

bool WordLedgerController::storePendingWords()
{
    // Has to precede isModified(): a word still open in the editor is not in the model yet, and a
    // change made only there would be missed.
    m_host.commitEditor();
    if (!m_model.isModified())
        return true;
    const int answer =
        m_prompter.MessageBox(kSaveQuestion, kSaveCaption, framework::MB_YESNO | framework::MB_ICONQUESTION);
    // No also returns true: the caller goes on, and the load that follows in selectGroup drops the
    // edits.
    if (answer != framework::IDYES)
        return true;
    // The end marker is no stored word, so a focus on it is passed as -1.
    return m_model.SaveWords(m_model.isWord(m_focusRow) ? m_focusRow : -1);
}

bool WordLedgerController::toggleEditMode()
{
    if (isEditing())
        return endEditMode();
    if (!m_model.CanWrite()) {
        // Nothing typed could be kept: said before anything is typed.
        m_prompter.MessageBox(
            platform::Format(WordLedgerModel::kNotEditableText, m_model.store().path().string().c_str()),
            WordLedgerModel::kCaption, framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    // Claims the shared model before anything else changes, so a refusal leaves always-show and
    // the mode as they were.
    if (!m_model.BeginEdit(this))
        return false;
    suspendAlwaysShow();
    // The mode changes before the host is called, so the groups dialog and the row editor open in
    // edit mode. The focus row is read after the dialog call, since applying groups reloads the
    // words and can move it.
    setMode(LedgerMode::Edit);
    if (m_model.groups().rowCount() == 0)
        m_host.openGroupsDialog();
    if (m_focusRow >= 0)
        m_host.editRow(m_focusRow);
    return true;
}

bool WordLedgerController::endEditMode()
{
    if (!isEditing())
        return true;
    m_host.commitEditor();
    const bool modified = m_model.isModified();
    bool stored = false;
    if (modified) {
        const int answer = m_prompter.MessageBox(kSaveQuestion, kSaveCaption,
                                                 framework::MB_YESNO | framework::MB_ICONQUESTION);
        if (answer == framework::IDYES) {
            // A failed store returns before anything is left: the edits stay in the model and this
            // window stays the editor, so the user can try again.
            if (!m_model.SaveWords(m_model.isWord(m_focusRow) ? m_focusRow : -1))
                return false;
            stored = true;
        }
    }
    // After a store the rows in memory are already the stored ones. In the other cases they are
    // read again, which is what discards edits answered with No.
    leaveEditMode(!stored, modified);
    return true;
}

void WordLedgerController::leaveEditMode(bool reload, bool modified)
{
    if (reload) {
        // Loading resets the model, and the handler connected in the constructor moves the focus
        // to the row marked in the table. The old row is put back only when nothing was modified,
        // as otherwise its number may belong to another word.
        const int focus = m_focusRow;
        m_model.LoadWords();
        if (!modified)
            setFocusRow(focus);
    }
    m_model.EndEdit(this);
    restoreAlwaysShow();
    setMode(LedgerMode::View);
}

// Choosing the current group again does nothing unless forced. With force it runs the same
// question and reload as a real change, which editGroups uses to settle pending words before the
// dialog.
bool WordLedgerController::selectGroup(int row, bool force)
{
    if (row < 0 || row >= m_model.groups().rowCount())
        return false;
    if (row == m_model.currentGroupRow() && !force)
        return true;
    if (isEditing() && !storePendingWords())
        return false;
    return m_model.SelectGroup(row);
}

std::optional<std::vector<WordGroup>> WordLedgerController::editGroups()
{
    // Without a current group there are no words to settle, so the group list is given at once.
    if (m_model.currentGroupRow() >= 0 && !selectGroup(m_model.currentGroupRow(), true))
        return std::nullopt;
    return m_model.groups().groups();
}

bool WordLedgerController::applyGroupEdits(const std::vector<WordGroup>& edited, int chosenRow)
{
    return m_model.ApplyGroupEdits(edited, chosenRow);
}

// ---- Window events

void WordLedgerController::listFocusLeftToMainWindow()
{
    if (m_instance == LedgerInstance::Pane && autoHides() && !isDragging())
        hideNow();
}

std::unique_ptr<QMimeData> WordLedgerController::dragData(int row) const
{
    if (!m_model.isWord(row))
        return nullptr;
    return WordMimeData({m_model.row(row)});
}

bool WordLedgerController::closeEditMode()
{
    if (endEditMode())
        return true;
    // A file another program holds keeps the edits for another try; one the user may not write never
    // takes them (the box said so), and must not keep the window or the program open.
    if (m_model.CanWrite())
        return false;
    // Called as modified, so the focus follows the loaded mark instead of a row number from the
    // dropped edits.
    leaveEditMode(true, true);
    return true;
}

// Edit mode ends first, so the group is marked only once its pending words are settled. A mark
// that fails in the database also gives false.
bool WordLedgerController::saveLedgerState()
{
    if (!closeEditMode())
        return false;
    return m_model.MarkFocusGroup();
}

void WordLedgerController::hidden()
{
    saveLedgerState();
}

} // namespace ledgers
