// How units and words leave and enter the ledgers: clipboard and drag data, the text that is inserted
// into the field being typed, the drop rules and the word editor's key table. Window-free: the
// windows put the QMimeData made here on the clipboard or into a QDrag and ask these rules.
#pragma once

#include "ledgers/model/UnitStore.h"

#include <QMimeData>
#include <Qt>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledgers {

// The private formats. A unit entry: its code (3 bytes) and unit, UTF-8. A word list selection: for
// each row its text, CR LF, its id as a signed decimal number, the pairs joined by CR LF.
inline constexpr const char* kUnitEntryMimeType = "application/x-qvx5-unit-entry";
inline constexpr const char* kWordListMimeType = "application/x-qvx5-word-list";

// The message shown when the clipboard gives nothing to read (QClipboard::mimeData() is null).
inline constexpr const char* kClipboardOpenFailed = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのｵｰﾌﾟﾝに失敗しました。";

// ---- Units

// The text a unit ledger inserts into the field being typed: the unit field's text when the code
// field holds three blanks (a unit typed or taken from the cell), otherwise the selected entry's unit;
// trailing blanks removed either way.
std::string UnitInsertionText(std::string_view codeField, std::string_view unitField,
                              const UnitEntry& selected);

// The clipboard and drag data of an entry: text/plain with the trimmed unit, and the private format
// with the whole entry (withEntry false leaves it out: a view-mode drag offers the unit alone). The
// data is marked as coming from this process (IsOwnProcessData).
std::unique_ptr<QMimeData> UnitMimeData(const UnitEntry& entry, bool withEntry = true);

// The entry a paste or drop makes: the private text as it is, else three blanks and the first 6 CP932
// bytes of the plain text (never splitting a character). Nothing when the data holds neither.
std::optional<UnitEntry> UnitFromMimeData(const QMimeData& data);

// A plain text as an entry: no code, its first 6 CP932 bytes as the unit ("ABCDEFGH" -> "   ", "ABCDEF").
UnitEntry UnitFromPlainText(std::string_view text);

// What a drop onto the unit list does, by the data, the keys held and where it lands (edit mode only;
// the list takes no drops in view mode): the private entry is moved, or copied with Ctrl (never onto
// the end marker or below); a plain text is copied, or moved with Shift.
Qt::DropAction UnitDropAction(bool editing, const QMimeData& data, Qt::KeyboardModifiers keys,
                              bool onMarkerOrBelow);

// ---- Words

struct WordRow
{
    std::string text;
    std::int64_t id = 0; // 0 loaded word, -1 new row, a group's GrpID in the groups dialog

    bool operator==(const WordRow&) const = default;
};
inline constexpr std::int64_t kNewRowId = -1;

// The selection as text: the texts joined by CR LF, or (withIds) text CR LF id pairs joined by CR LF,
// with one space put in front when the result would begin with CR (the first text is empty).
std::string WordSelectionText(const std::vector<WordRow>& rows, bool withIds);

// The rows a text makes: split at CR and LF, empty lines skipped. Plain text: one row a line, id -1.
// Private (pairs): text line then id line; a last text without its id line gets id -1, and an id line
// that is no number reads as -1.
std::vector<WordRow> WordRowsFromText(std::string_view text, bool pairs);

// The clipboard and drag data of rows: text/plain without ids and the private format with them.
std::unique_ptr<QMimeData> WordMimeData(const std::vector<WordRow>& rows);

// What a drop onto the word list does: private data is moved, or copied with Ctrl; a plain text is
// copied; a list that takes no drops, or data of neither kind, gives no action.
Qt::DropAction WordDropAction(bool acceptsDrops, const QMimeData& data, Qt::KeyboardModifiers keys);

// The row a drop at pointerY inserts before, from the top of the top visible row, the row height and
// that row's index; below the rows it goes on counting by the row height. Nothing for a pointer at or
// above the top visible row's top edge, or a row after the end marker (rowCount counts the marker).
std::optional<int> WordDropRow(int pointerY, int topRowTop, int rowHeight, int topRow, int rowCount);

// What a key does while a word is open in the editor.
enum class WordEditKey {
    PassToEditor,     // the editor handles it
    MoveAndReopen,    // end the edit, move the focus a row (the key goes to the list), reopen in mode 1
    CancelInsertedRow // Esc on a row just inserted: the row goes when the edit ends
};
// Up, Home and PageUp move unless the row is the first; Down, End and PageDown always move. Esc
// cancels a just-inserted row's editing.
WordEditKey WordEditKeyAction(int key, int row, bool justInserted);

// True when the data came from a drag or copy of this process (the right-button drop menu is offered
// only then).
bool IsOwnProcessData(const QMimeData& data);

} // namespace ledgers
