// How units and words leave and enter the ledgers.
#include "ledgers/model/LedgerTransfer.h"

#include "platform/text/Cp932.h"

#include <charconv>

namespace ledgers {

namespace {

// A dynamic property of the QMimeData object itself, not one of its formats, so it adds nothing to
// what another program can paste. Both makers below set it and IsOwnProcessData reads it.
constexpr const char* kOwnProcessProperty = "qvx5-ledger-data";

QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string text(const QByteArray& data)
{
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

std::string plainText(const QMimeData& data)
{
    return data.text().toStdString();
}

} // namespace

// ---- Units

std::string UnitInsertionText(std::string_view codeField, std::string_view unitField,
                              const UnitEntry& selected)
{
    // Only exactly three blanks choose the typed text; an empty or shorter code field still takes
    // the selected entry. With the code field "   " and the unit field "kg ", the result is "kg".
    return TrimmedUnit(codeField == "   " ? unitField : std::string_view(selected.unit));
}

std::unique_ptr<QMimeData> UnitMimeData(const UnitEntry& entry, bool withEntry)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromStdString(TrimmedUnit(entry.unit)));
    if (withEntry)
        data->setData(kUnitEntryMimeType, bytes(UnitEntryText(entry)));
    data->setProperty(kOwnProcessProperty, true);
    return data;
}

UnitEntry UnitFromPlainText(std::string_view plain)
{
    return NormalisedUnit("   ", plain);
}

std::optional<UnitEntry> UnitFromMimeData(const QMimeData& data)
{
    // The private format is tried first because UnitMimeData can offer both, and the plain text
    // alone would lose the code. Once the private format is present it decides the result; the
    // plain text is no fallback for it.
    if (data.hasFormat(kUnitEntryMimeType))
        return UnitFromEntryText(text(data.data(kUnitEntryMimeType)));
    if (data.hasText())
        return UnitFromPlainText(plainText(data));
    return std::nullopt;
}

Qt::DropAction UnitDropAction(bool editing, const QMimeData& data, Qt::KeyboardModifiers keys,
                              bool onMarkerOrBelow)
{
    if (!editing)
        return Qt::IgnoreAction;
    // Tested before the plain text, since an entry dragged with its private format carries text
    // too and would otherwise be copied by default instead of moved. The marker position restricts
    // only the Ctrl copy; a move or a plain text is accepted there.
    if (data.hasFormat(kUnitEntryMimeType)) {
        if (keys & Qt::ControlModifier)
            return onMarkerOrBelow ? Qt::IgnoreAction : Qt::CopyAction;
        return Qt::MoveAction;
    }
    if (data.hasText())
        return (keys & Qt::ShiftModifier) ? Qt::MoveAction : Qt::CopyAction;
    return Qt::IgnoreAction;
}

// ---- Words

std::string WordSelectionText(const std::vector<WordRow>& rows, bool withIds)
{
    std::string result;
    // Rows ("a", 0) and ("b", -1) give "a", "0", "b", "-1" on four lines with ids, and "a", "b"
    // without. No line end follows the last line.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            result += "\r\n";
        result += rows[i].text;
        if (withIds)
            result += "\r\n" + std::to_string(rows[i].id);
    }
    // WordRowsFromText skips empty lines, so an empty first text would vanish and its id would be
    // read as the text. The space keeps that first pair in step, and the row reads back as one
    // blank.
    if (withIds && !result.empty() && result.front() == '\r')
        result.insert(result.begin(), ' ');
    return result;
}

std::vector<WordRow> WordRowsFromText(std::string_view input, bool pairs)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The test is <= because start equals the size after a trailing line end; substr then gives an
    // empty line and the search finds nothing, which ends the loop. Empty input takes the same
    // path and yields no rows. CR LF is cut twice, and the empty piece between the two is dropped.
    while (start <= input.size()) {
        const std::size_t end = input.find_first_of("\r\n", start);
        const std::string_view line =
            input.substr(start, end == std::string_view::npos ? input.size() - start : end - start);
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::vector<WordRow> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        WordRow row{std::string(lines[i]), kNewRowId};
        // The inner ++i consumes the id line, so the next round starts at the following text. A
        // last text without a partner keeps kNewRowId from its initialisation.
        if (pairs && i + 1 < lines.size()) {
            const std::string_view id = lines[++i];
            std::int64_t value = kNewRowId;
            // The line is a view without a terminator, so its end is passed explicitly. The whole
            // line must be a number that fits: "12" gives 12, while "12x", "+5" or an overflowing
            // value gives -1.
            const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
            row.id = (error == std::errc() && end == id.data() + id.size()) ? value : kNewRowId;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::unique_ptr<QMimeData> WordMimeData(const std::vector<WordRow>& rows)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromStdString(WordSelectionText(rows, false)));
    data->setData(kWordListMimeType, bytes(WordSelectionText(rows, true)));
    data->setProperty(kOwnProcessProperty, true);
    return data;
}

Qt::DropAction WordDropAction(bool acceptsDrops, const QMimeData& data, Qt::KeyboardModifiers keys)
{
    if (!acceptsDrops)
        return Qt::IgnoreAction;
    // The private format goes first here as well, because WordMimeData always adds plain text,
    // which would turn each move within the list into a copy.
    if (data.hasFormat(kWordListMimeType))
        return (keys & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    if (data.hasText())
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

std::optional<int> WordDropRow(int pointerY, int topRowTop, int rowHeight, int topRow, int rowCount)
{
    // A row height of zero would divide by zero below. The strict pointer test keeps the dividend
    // positive, so the division rounds down to whole rows.
    if (pointerY <= topRowTop || rowHeight <= 0)
        return std::nullopt;
    // With topRowTop 20, rowHeight 16 and topRow 3, pointerY 53 gives 33 / 16 + 3 = row 5. A
    // rowCount of 6 accepts it as the marker's row; a rowCount of 5 refuses it.
    const int row = (pointerY - topRowTop) / rowHeight + topRow;
    if (row >= rowCount)
        return std::nullopt;
    return row;
}

WordEditKey WordEditKeyAction(int key, int row, bool justInserted)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        return row > 0 ? WordEditKey::MoveAndReopen : WordEditKey::PassToEditor;
    case Qt::Key_Down:
    case Qt::Key_End:
    case Qt::Key_PageDown:
        return WordEditKey::MoveAndReopen;
    case Qt::Key_Escape:
        return justInserted ? WordEditKey::CancelInsertedRow : WordEditKey::PassToEditor;
    default:
        return WordEditKey::PassToEditor;
    }
}

bool IsOwnProcessData(const QMimeData& data)
{
    // Without the property Qt returns an invalid QVariant, which converts to false.
    return data.property(kOwnProcessProperty).toBool();
}

} // namespace ledgers
