// One unit ledger window's state over the shared list.
#include "ledgers/model/UnitLedgerController.h"

#include "framework/core/Prompter.h"
#include "ledgers/model/LedgerTransfer.h"
#include "platform/text/Format.h"

#include <QMimeData>
#include <algorithm>

namespace ledgers {

UnitLedgerController::UnitLedgerController(UnitLedgerModel& model, LedgerInstance instance,
                                           framework::Prompter& prompter, UnitLedgerHost& host,
                                           bool alwaysShow)
    : LedgerWindowController(instance, host, alwaysShow), m_model(model), m_prompter(prompter), m_host(host)
{
    // The other instance's edits and reloads reach this one through the shared list: keep the
    // selection on the same entry, or in range.
    QObject::connect(&m_model, &QAbstractItemModel::modelReset, &m_connections,
                     [this] { followModelReset(); });
    // Rows inserted at or before the selection push it down by their number: with row 5 selected,
    // inserting rows 2 to 3 selects row 7. In edit mode the handler stands back, since
    // insertBlankEntry and pasteEntry set m_row themselves.
    QObject::connect(&m_model, &QAbstractItemModel::rowsInserted, &m_connections,
                     [this](const QModelIndex&, int first, int last) {
                         if (first <= m_row && !isEditing())
                             setCurrentRow(m_row + last - first + 1);
                     });
    // Rows removed before the selection move it up; if the selected row itself goes, the selection
    // falls to the first removed index. With row 5 selected, removing rows 2 to 3 gives row 3, and
    // removing rows 4 to 6 gives row 4.
    QObject::connect(&m_model, &QAbstractItemModel::rowsRemoved, &m_connections,
                     [this](const QModelIndex&, int first, int last) {
                         if (first <= m_row && !isEditing())
                             setCurrentRow(m_row > last ? m_row - (last - first + 1) : first);
                     });
    QObject::connect(&m_model, &QAbstractItemModel::dataChanged, &m_connections,
                     [this](const QModelIndex& first, const QModelIndex& last) {
                         // While this instance edits, the change comes from its own fields, and
                         // refilling them from the normalised entry would replace the text being
                         // typed.
                         if (!isEditing() && first.row() <= m_row && m_row <= last.row())
                             showEntry(m_row);
                     });
    showEntry(m_row);
}

UnitLedgerController::~UnitLedgerController()
{
    // EndEdit ignores an instance that does not hold the edit right, so no check is needed. A
    // pointer left behind here would keep the other instance out of edit mode.
    m_model.EndEdit(this);
}

// ---- Selection and fields

void UnitLedgerController::setCurrentRow(int row)
{
    // entryCount() is the end marker's row, so the marker can be selected and an empty list gives
    // row 0.
    row = std::clamp(row, 0, m_model.entryCount());
    const bool changed = row != m_row;
    m_row = row;
    showEntry(row);
    if (changed)
        m_host.currentRowChanged(row);
}

void UnitLedgerController::followModelReset()
{
    m_row = std::clamp(m_row, 0, m_model.entryCount());
    showEntry(m_row);
    // Reported even when the row number is the same, because the reset replaced the whole list.
    m_host.currentRowChanged(m_row);
}

void UnitLedgerController::showEntry(int row)
{
    if (m_model.isEntry(row)) {
        m_code = m_model.entry(row).code;
        m_unit = m_model.entry(row).unit;
    } else {
        m_code = "   ";
        m_unit.clear();
    }
    m_host.fieldsChanged();
}

bool UnitLedgerController::codeReadOnly() const
{
    return m_model.isEndMarker(m_row);
}

bool UnitLedgerController::unitReadOnly() const
{
    return m_model.isEndMarker(m_row) || !isEditing();
}

void UnitLedgerController::codeTyped(const std::string& text)
{
    if (codeReadOnly())
        return;
    m_code = text;
    if (isEditing()) {
        writeFieldsToEntry();
        return;
    }
    const int found = m_model.FindCode(text);
    // Without a match the typed code stays in its field, and the selection and unit text are left
    // alone.
    if (found < 0) {
        m_host.fieldsChanged();
        return;
    }
    // Set directly, not through setCurrentRow: showEntry would replace the typed text with the
    // stored code, turning "1" into "1  " under the user's caret.
    m_row = found;
    m_unit = m_model.entry(found).unit;
    m_host.currentRowChanged(found);
    m_host.fieldsChanged();
}

void UnitLedgerController::unitTyped(const std::string& text)
{
    if (unitReadOnly())
        return;
    m_unit = text;
    writeFieldsToEntry();
}

void UnitLedgerController::writeFieldsToEntry()
{
    // The entry takes the normalised form while m_code and m_unit keep the text as typed. The
    // model's dataChanged then brings the change to the other instance's fields.
    m_model.SetEntry(m_row, NormalisedUnit(m_code, m_unit));
    m_host.fieldsChanged();
}

void UnitLedgerController::showCellUnit(const std::string& cellText)
{
    if (TrimmedUnit(cellText).find_first_not_of(' ') == std::string::npos)
        return;
    m_unit = cellText;
    m_code = "---";
    m_host.fieldsChanged();
}

void UnitLedgerController::fieldFocused(UnitField field)
{
    // Returns before m_lastField is set, so a unit field that had to give up the focus is not
    // remembered as the one to return to.
    if (field == UnitField::Unit && !isEditing()) {
        m_host.focusField(UnitField::Code);
        return;
    }
    m_lastField = field;
}

void UnitLedgerController::listFocused(bool buttonDown)
{
    if (!buttonDown && !isDragging())
        startTimer(LedgerTimer::RefocusField, kRefocusFieldMs);
}

void UnitLedgerController::tabPressed()
{
    if (isEditing())
        startTimer(LedgerTimer::OtherField, kOtherFieldMs);
}

// ---- Commands

UnitCommandState UnitLedgerController::commandState(bool clipboardHasText) const
{
    const bool unitSelected = m_model.isEntry(m_row);
    UnitCommandState state;
    state.insertEnabled = !isEditing() && unitSelected;
    state.copyEnabled = unitSelected;
    state.cutEnabled = isEditing() && unitSelected;
    state.deleteEnabled = isEditing() && unitSelected;
    state.insertRowEnabled = isEditing();
    state.pasteEnabled = isEditing() && clipboardHasText;
    // Follows the rule of BeginEdit: available when nobody edits or when this instance does.
    state.editModeEnabled = m_model.editor() == nullptr || m_model.editor() == this;
    state.editModeChecked = isEditing();
    state.alwaysShowEnabled = !isEditing() && (m_instance == LedgerInstance::TopLevel || m_floating);
    state.alwaysShowChecked = m_alwaysShow;
    return state;
}

std::optional<std::string> UnitLedgerController::insertionText() const
{
    if (isEditing() || !m_model.isEntry(m_row))
        return std::nullopt;
    return UnitInsertionText(m_code, m_unit, m_model.entry(m_row));
}

std::unique_ptr<QMimeData> UnitLedgerController::copyEntry() const
{
    if (!m_model.isEntry(m_row))
        return nullptr;
    return UnitMimeData(m_model.entry(m_row));
}

std::unique_ptr<QMimeData> UnitLedgerController::cutEntry()
{
    if (!isEditing())
        return nullptr;
    auto data = copyEntry();
    // copyEntry gives null for the end marker, so nothing is deleted without its data in hand.
    if (data)
        deleteEntry();
    return data;
}

void UnitLedgerController::deleteEntry()
{
    if (!isEditing() || !m_model.isEntry(m_row))
        return;
    const int row = m_row;
    m_model.RemoveEntry(row);
    // The rowsRemoved handler stands back in edit mode, so the fields are refreshed here. The same
    // index now names the following entry or the marker: deleting row 4 of five entries leaves the
    // marker selected.
    setCurrentRow(row);
}

void UnitLedgerController::insertBlankEntry()
{
    if (!isEditing())
        return;
    const int row = m_row;
    // The new unit gets the next number, so that it can be picked by its code like every other.
    const std::string code = NextUnitCode(m_model.entries());
    m_model.InsertEntry(row, UnitEntry{code, " "});
    m_row = row;
    // The fields are set directly, not through showEntry, so the unit field starts empty although
    // the entry was given a single blank.
    m_code = code;
    m_unit.clear();
    m_host.currentRowChanged(row);
    m_host.fieldsChanged();
}

bool UnitLedgerController::pasteEntry(const QMimeData* clipboard)
{
    if (!isEditing())
        return false;
    if (!clipboard) {
        m_prompter.MessageBox(kClipboardOpenFailed, UnitLedgerModel::kCaption,
                              framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    // Parsed before the list is touched: clipboard data that yields no unit changes nothing and
    // shows no message.
    const std::optional<UnitEntry> entry = UnitFromMimeData(*clipboard);
    if (!entry)
        return false;
    const int row = m_row;
    m_model.InsertEntry(row, *entry);
    m_row = row;
    showEntry(row);
    m_host.currentRowChanged(row);
    return true;
}

bool UnitLedgerController::toggleEditMode()
{
    if (isEditing())
        return endEditMode();
    if (!m_model.CanWrite()) {
        // Nothing typed could be kept: said before anything is typed.
        m_prompter.MessageBox(
            platform::Format(UnitLedgerModel::kNotEditableText, m_model.store().path().string().c_str()),
            UnitLedgerModel::kCaption, framework::MB_OK | framework::MB_ICONEXCLAMATION);
        return false;
    }
    // The edit right is claimed before any window state changes, so a refusal leaves the mode,
    // always-show and selection as they were.
    if (!m_model.BeginEdit(this))
        return false;
    suspendAlwaysShow();
    // Kept for discarded edits: leaveEditMode(true) returns to this row after reloading.
    m_rowAtEditStart = m_row;
    setMode(LedgerMode::Edit);
    m_host.focusField(UnitField::Code);
    return true;
}

bool UnitLedgerController::endEditMode()
{
    if (!isEditing())
        return true;
    const int answer =
        m_prompter.MessageBox(kSaveQuestion, kSaveCaption, framework::MB_YESNO | framework::MB_ICONQUESTION);
    if (answer == framework::IDYES) {
        // A failed store returns with the edit right, the mode and the edited entries intact, so
        // the user can try again.
        if (!m_model.SaveUnits())
            return false;
        leaveEditMode(false);
    } else {
        leaveEditMode(true);
    }
    return true;
}

void UnitLedgerController::leaveEditMode(bool reload)
{
    if (reload) {
        // Reloading happens while the edit right is still held, so the other instance cannot start
        // editing entries that are about to be discarded.
        m_model.LoadUnits();
        // The reset has already clamped m_row to the loaded list; this goes back to the row of the
        // start of edit mode, clamped again in case the stored list is shorter.
        setCurrentRow(m_rowAtEditStart);
    }
    m_model.EndEdit(this);
    restoreAlwaysShow();
    setMode(LedgerMode::View);
    m_host.focusField(UnitField::Code);
}

void UnitLedgerController::modeEntered()
{
    // Refills the fields from the selected entry. Otherwise an unmatched code typed in view mode,
    // or the "---" of showCellUnit, would be written into the entry with the first unit text
    // typed.
    showEntry(m_row);
}

// ---- Window events

void UnitLedgerController::fieldTimerFired(LedgerTimer timer)
{
    if (timer == LedgerTimer::RefocusField)
        m_host.focusField(m_lastField);
    else if (timer == LedgerTimer::OtherField)
        m_host.focusField(m_lastField == UnitField::Code ? UnitField::Unit : UnitField::Code);
}

std::unique_ptr<QMimeData> UnitLedgerController::dragData(int row) const
{
    if (!m_model.isEntry(row))
        return nullptr;
    return UnitMimeData(m_model.entry(row), isEditing());
}

void UnitLedgerController::dragEnded()
{
    stopTimer(LedgerTimer::RefocusField);
}

void UnitLedgerController::paneHidden()
{
    endEditMode();
}

bool UnitLedgerController::closeEditMode()
{
    if (endEditMode())
        return true;
    // A file another program holds keeps the edits for another try; one the user may not write never
    // takes them (the box said so), and must not keep the window or the program open.
    if (m_model.CanWrite())
        return false;
    leaveEditMode(true);
    return true;
}

bool UnitLedgerController::saveLedgerState()
{
    // Edit mode ends first because discarding edits reloads the list and moves m_row; the row
    // marked below must belong to the list as it then stands.
    if (!closeEditMode())
        return false;
    return m_model.SaveLedgerState(m_row);
}

} // namespace ledgers
