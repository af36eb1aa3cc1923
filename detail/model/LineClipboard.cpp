/*
 * Turns a range of lines into a clipboard block and text, and runs cut and paste on the document.
 * A copy first has the copy buffer write its file, then builds a block that names that file and
 * the first and last line by id, so a paste reads from there and not from the lines on screen. A
 * cut is a copy, the clipboard writer and a delete, in that order, each step running only if the
 * one before succeeded. Both pastes go through runPaste, which wraps the engine call in one
 * undoable edit and then reads the shown lines again.
 */
#include "detail/model/LineClipboard.h"

#include "data/CalcException.h"
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/CurrencyHelpers.h"
#include "data/EstDoc.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "detail/model/LineOperations.h"
#include "platform/currency/NumberText.h"
#include "platform/db/DbException.h"
#include "settings/SysSetData.h"

#include <algorithm>

namespace detail {

namespace {

// The threshold FormatNumber takes for a rounding mode (0 cut, 1 half up, 2 up).
int Threshold(int mode)
{
    // Any mode other than 0 and 1 ends up with the threshold for rounding up.
    return mode == 0 ? 9 : mode == 1 ? 5 : 0;
}

std::string Number(const platform::Currency& value, const settings::DigitSpec& digits)
{
    // An invalid amount gives an empty field instead of a formatted zero.
    if (!value.isValid())
        return {};
    return FormatNumber(CurrencyToText(value), -1, digits.MKeta, Threshold(digits.Marume), kFormatSeparators);
}

// Decides when a second value falls back to the first: zero counts as not entered, just like an
// invalid amount.
bool Empty(const platform::Currency& value)
{
    return !value.isValid() || CurrencySign(value) == 0;
}

std::string Trimmed(const std::string& text)
{
    // The npos check comes first so that a text of spaces alone gives an empty string. Only the
    // space character is trimmed.
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::vector<int> CopyItemsOf(const std::array<settings::CopyColumnEntry, settings::kCopyColumnCount>& table)
{
    std::vector<int> items;
    for (const settings::CopyColumnEntry& slot : table) {
        // The first free slot ends the list even when later slots are filled: 51, 54, -1, 62 gives
        // 51 and 54.
        if (slot.Id == -1)
            break;
        items.push_back(slot.Id);
    }
    return items;
}

std::string LineClipboard::RowText(const CEstItemData& l, std::span<const int> items,
                                   const settings::EstSetData& est)
{
    // Each item yields exactly one field, even if it is empty, so the columns line up across rows.
    // Items for a second value show the first one when the second is empty: with m_Suryo1 at 12
    // and m_Suryo2 at 0, items 58 and 59 both give 12.
    std::string row;
    for (std::size_t i = 0; i < items.size(); ++i) {
        switch (items[i]) {
        case 51:
            row += l.m_Code;
            break;
        case 53:
            row += l.m_Kigou;
            break;
        case 100:
            row += l.m_Name1 + l.m_Name2;
            break;
        case 54:
            row += l.m_Name1;
            break;
        case 55:
            row += l.m_Name2;
            break;
        case 101:
            row += l.m_Type1 + l.m_Type2;
            break;
        case 56:
            row += l.m_Type1;
            break;
        case 57:
            row += l.m_Type2;
            break;
        case 58:
            row += Number(l.m_Suryo1, est.Suryo);
            break;
        case 59:
            row += Number(Empty(l.m_Suryo2) ? l.m_Suryo1 : l.m_Suryo2, est.Suryo);
            break;
        case 60:
            row += l.m_Tani1;
            break;
        case 61:
            // Trimming serves only the test for a blank unit; the field itself goes out with its
            // spaces.
            row += Trimmed(l.m_Tani2).empty() ? l.m_Tani1 : l.m_Tani2;
            break;
        case 62:
            row += Number(l.m_Tanka1, est.Tanka);
            break;
        case 63:
            row += Number(Empty(l.m_Tanka2) ? l.m_Tanka1 : l.m_Tanka2, est.Tanka);
            break;
        case 64:
            row += Number(l.m_Kingaku1, est.Kingaku);
            break;
        case 65:
            row += Number(Empty(l.m_Kingaku2) ? l.m_Kingaku1 : l.m_Kingaku2, est.Kingaku);
            break;
        case 102:
            row += l.m_Bikou1 + l.m_Bikou2;
            break;
        case 66:
            row += l.m_Bikou1;
            break;
        case 67:
            row += l.m_Bikou2;
            break;
        default:
            break; // 103 "空白" and unknown items: an empty item
        }
        // Tabs stand between the fields and the line end after the last: three items give two tabs
        // and one CR LF.
        row += i + 1 < items.size() ? "\t" : "\r\n";
    }
    return row;
}

std::string LineClipboard::LinesText(long first, long last, std::span<const int> items)
{
    const long count = m_doc.CountItems();
    if (first < 0 || first >= count || items.empty())
        return {};
    // A last before first is raised to first, and one past the end is lowered. With 5 lines and
    // first 3, a last of 9 becomes 4 and a last of 1 becomes 3. The check above has already
    // excluded an empty list.
    last = std::min(std::max(first, last), count - 1);
    std::string text;
    CEstItemData line;
    for (long j = first; j <= last; ++j) {
        m_doc.FetchLine(&line, j, true);
        text += RowText(line, items, m_est);
    }
    return text;
}

std::optional<LineClipData> LineClipboard::Copy(estdata::CopyBuffer& buffer, long first, long last,
                                                bool masterForm, std::span<const int> textItems)
{
    const long count = m_doc.CountItems();
    if (first < 0 || first >= count)
        return std::nullopt;
    last = std::min(std::max(first, last), count - 1);
    CEstItemData firstLine;
    CEstItemData lastLine;
    // The block names its range by the ids of these two lines, not by their positions.
    m_doc.FetchLine(&firstLine, first, true);
    m_doc.FetchLine(&lastLine, last, true);
    // Has to come before the block is built, because the block carries the path returned here. An
    // empty path means there is nothing a paste could read.
    const std::string path = buffer.WriteCopyBufferById(m_doc.GetPath(), m_doc.GetListID());
    if (path.empty())
        return std::nullopt;
    LineClipData data;
    data.mimeType =
        masterForm ? estdata::CopyReference::kMasterMimeType : estdata::CopyReference::kEstimateMimeType;
    data.block =
        estdata::CopyReference::ForRange(path, firstLine.m_ListID, lastLine.m_ListID, m_doc.GetListID())
            .Serialize();
    data.text = LinesText(first, last, textItems);
    return data;
}

LineClipboard::CutOutcome LineClipboard::Cut(estdata::CopyBuffer& buffer, long first, long last,
                                             bool masterForm, const ClipboardWriter& clipboard)
{
    // Checked ahead of Copy, which gives nullopt both for a bad range and for a failed buffer;
    // this way the caller can tell the two apart.
    if (first < 0 || first >= m_doc.CountItems())
        return CutOutcome::NothingToCut;
    // No text items are passed, so a cut puts only the block on the clipboard.
    const std::optional<LineClipData> data = Copy(buffer, first, last, masterForm, {});
    if (!data)
        return CutOutcome::CopyFailed;
    // Last point at which the cut can stop with the lines still in place. The writer must hold a
    // callable function.
    if (!clipboard(*data))
        return CutOutcome::ClipboardRefused;
    return LineOperations(m_doc).Delete(first, last, kUndoLineCut) ? CutOutcome::Cut
                                                                   : CutOutcome::DeleteFailed;
}

// Needs a document with an open item set, as the pointer is dereferenced unchecked. The call runs
// before this method returns, so the pastes may hand in lambdas that capture their arguments by
// reference.
LineClipboard::Result LineClipboard::runPaste(int kind, const std::function<void()>& call)
{
    CEstItemSet& set = *m_doc.GetFileItemSet();
    estdata::EditRunner runner(m_doc.GetEngine(), set);
    estdata::EditRunner::Edit edit;
    edit.undo = estdata::EditRunner::UndoStep{std::to_string(m_doc.GetListID()), kind};
    edit.quiet = true;
    edit.requeryNode = m_doc.GetListID();
    const Result result = runner.run(edit, [&](AmountDelta*) { call(); });
    // The outcome of the edit is already settled here, so a database error while reading the lines
    // again doesn't replace the result.
    try {
        m_doc.RequeryNodeLines(); // the runner read the file's set again
    } catch (const platform::db::DbException&) {
    }
    return result;
}

LineClipboard::Result LineClipboard::PasteBlock(std::span<const std::uint8_t> block, long first, int flags,
                                                int kind)
{
    return runPaste(kind, [&] {
        if (first > 0)
            m_doc.AppendEmptyLines(first - 1);
        // 0: the engine refused the block and said why; the step is dropped again.
        if (m_doc.GetEngine().PasteCopiedRows(m_doc.GetFileItemSet(), m_doc.GetListID(), block, first,
                                              flags) == 0)
            throw CCalcException(CCalcException::HierarchyTooDeep);
    });
}

LineClipboard::Result LineClipboard::PasteText(const std::string& text, long first, int flags, int kind)
{
    return runPaste(kind, [&] {
        if (first > 0)
            m_doc.AppendEmptyLines(first - 1);
        m_doc.GetEngine().PasteTextRows(m_doc.GetFileItemSet(), m_doc.GetListID(), text, first, flags);
    });
}

} // namespace detail
