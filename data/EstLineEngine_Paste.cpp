// CEstLineEngine: pasting tab-separated text lines, and the entry of the paste of copied lines and work
// types (the reference block, the source read up front, the file-kind bits, the two forms).
#include "data/CalcException.h"
#include "data/CopyBuffer.h"
#include "data/CopyReference.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "data/PasteColumnTable.h"
#include "data/PasteSource.h"
#include "data/RecordsetHost.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlNames.h"
#include "settings/HelperFunctions.h"
#include "settings/ProgramWideSettings.h"
#include "settings/SysSetData.h"

#include <algorithm>
#include <array>

using estdata::orZero;
using platform::Currency;

namespace {

constexpr const char* kPasteProgress = "行貼り付け中です。";
constexpr const char* kMalformedBlock = "クリップボードのデータが正しくないため、貼り付けできません。";
constexpr const char* kSourceLinesMissing = "貼り付け元のデータが見つからないため、貼り付けできません。";

// The rows of a text, each without its line end (CR LF or LF); text after the last line end is not a row.
std::vector<std::string_view> textRows(std::string_view text)
{
    std::vector<std::string_view> rows;
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
        std::string_view row = text.substr(start, lf - start);
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        rows.push_back(row);
        start = lf + 1;
    }
    return rows;
}

bool hasAmounts(const LineTotals& totals)
{
    return CurrencySign(totals.m_Amount1) != 0 || CurrencySign(totals.m_Amount2) != 0;
}

bool hasLowerLevels(const CEstItemData& line)
{
    return line.m_LowerCode == "Yes" || line.m_Code == "_Top";
}

// A line that PasteRowFromSet writes as a work type, whose lower levels PasteSubtree then copies.
bool keepsLowerLevels(const CEstItemData& line, int options)
{
    return hasLowerLevels(line) && !(options & CEstLineEngine::PasteFlat);
}

} // namespace

void CEstLineEngine::startPasteProgress(int count)
{
    if (framework::ProgressSink* progress = m_services.progress.progress()) {
        progress->setText(kPasteProgress);
        progress->setRange(0, count);
    }
}

void CEstLineEngine::preparePasteRows(CEstItemSet* set, long upperId, long position, long count, int options)
{
    if (options & PasteInsert) {
        InsertRows(set, upperId, position, count);
        set->RequeryPart("UpperID", upperId); // only the node's lines moved and were made
        return;
    }
    // Only lines that exist need erasing (and the question); the rest are appended empty.
    const long last = position + count - 1;
    const long lines = lineCount(set, upperId);
    if (position < lines && !EraseForPaste(set, upperId, position, std::min(last, lines - 1)))
        throw CCalcException(CCalcException::HierarchyTooDeep);
    EnsureRows(set, upperId, last);
}

long CEstLineEngine::shiftForNewLines(CEstItemSet* set, long upperId, long position, long count)
{
    ShiftOrder(set, upperId, position, static_cast<int>(count));
    if (framework::ProgressSink* progress = m_services.progress.progress())
        progress->addRange(static_cast<int>(count));
    for (long i = 0; i < count; ++i)
        stepProgress();
    return position;
}

long CEstLineEngine::eraseForNewLines(CEstItemSet* set, long upperId, long position, long count)
{
    // Only lines that exist need erasing (and the question); the rest are new.
    const long last = position + count - 1;
    const long lines = lineCount(set, upperId);
    if (position < lines && !EraseForPaste(set, upperId, position, std::min(last, lines - 1)))
        throw CCalcException(CCalcException::HierarchyTooDeep);
    const long firstNew = std::max(position, lines);
    for (long order1 = firstNew; order1 <= last; ++order1)
        stepProgress(false);
    return firstNew;
}

// ---- Text lines ----

// Lines that exist at the pasted positions are written over one by one (PasteTextRow); the rows that
// land beyond them become new lines, computed as a store over the empty line EnsureRows or InsertRows
// made there would compute them, and inserted once at the end through one prepared statement, with
// ListIDs in position order as before. One progress step per row, one change to the node line.
int CEstLineEngine::PasteTextRows(CEstItemSet* set, long upperId, std::string_view text, long position,
                                  int options)
{
    const std::vector<std::string_view> rows = textRows(text);
    if (rows.empty())
        return 0;
    const long n = static_cast<long>(rows.size());
    if (position > 0)
        EnsureRows(set, upperId, position - 1);

    // The empty line each new row lands on: after a unit-price start or line of a closed range it
    // belongs to that range (InsertRows).
    NewLineTarget target;
    long firstNew = position + n; // rows from here on make new lines
    if (options & PasteInsert) {
        if (position >= 0) {
            firstNew = shiftForNewLines(set, upperId, position, n);
            target = insertTarget(set, upperId, position);
        }
    } else {
        firstNew = eraseForNewLines(set, upperId, position, n);
    }
    startPasteProgress(static_cast<int>(n));
    // Only the node's lines were made, moved or erased since the set was read: their keys are taken
    // again, not the file's.
    set->m_strFilter.clear();
    set->RequeryPart("UpperID", upperId);

    const PasteColumnTable table =
        m_pPasteSettings ? PasteColumnTable(m_pPasteSettings->PasteList) : PasteColumnTable();
    LineTotals row, sum;
    std::vector<CLineFlagData> marks;
    std::vector<CEstItemData> added;
    {
        ScopedViewUpdate quiet(*this, 0);
        for (long j = 0; j < n; ++j) {
            stepProgress();
            row.Clear();
            const std::string_view rowText = rows[static_cast<std::size_t>(j)];
            if (position + j < firstNew)
                pasteTextRow(rowText, table, set, upperId, position + j, &row, &marks, options);
            else
                added.push_back(
                    newTextLine(rowText, table, set, upperId, position + j, target, &row, options));
            sum.Add(row);
        }
        if (!added.empty()) {
            int level = -1;
            beginPendingNotice(set, upperId, &level); // as each store over an empty line began
            insertLines(set, added);
        }
    }
    if (hasAmounts(sum)) {
        // New lines are written by key and leave the set where the requery put it, which may be the
        // node line itself (the top list's _Top comes first); PropagateToParent takes a set standing
        // on the parent as nothing to carry.
        if (!added.empty() && !set->IsBOF() && !set->IsEOF() && set->m_ListID == upperId)
            set->MoveNext();
        PropagateToParent(set, upperId, sum.m_Amount1, sum.m_Amount2);
    }
    ReapplyLineMarks(set, upperId, &marks);
    return 1;
}

std::pair<Currency, Currency> CEstLineEngine::placeNewLine(CEstItemData* line, CEstItemSet* set, long upperId,
                                                           long position, const NewLineTarget& target)
{
    line->m_SyokeiListID = target.link;
    if (target.link >= 0 && target.mark == kMarkUnitPriceLine)
        line->m_LineFlag1 = kMarkUnitPriceLine;
    line->m_Order1 = position;
    line->m_UpperID = upperId;

    // StoreRow(RangeEnd) over the empty line: its amounts were 0, so the change is the new amounts.
    // The marks and links are stored as they are; an amount without a value is stored as 0.
    ClearTotals();
    CalcRowData(line);
    if (!amountsMove(*set->database(), set->m_strTableName, line->m_LineFlag1, line->m_LineFlag2,
                     line->m_LineFlag3, line->m_SyokeiListID))
        return {};
    return {orZero(line->m_Kingaku1), orZero(line->m_Kingaku2)};
}

CEstItemData CEstLineEngine::newTextLine(std::string_view text, const PasteColumnTable& table,
                                         CEstItemSet* set, long upperId, long position,
                                         const NewLineTarget& target, LineTotals* out, int options)
{
    CEstItemData line = textLine(text, table, upperId);
    applyFigureOptions(
        &line, options & (PasteFlat | PasteClearQuantity | PasteClearEstimatePrice | PasteClearCostPrice));
    auto [change1, change2] = placeNewLine(&line, set, upperId, position, target);
    if (line.m_SyokeiListID != -1)
        UpdateRangeEndRow(set, line.m_SyokeiListID, change1, change2);
    if (out) {
        out->m_Amount1 = change1;
        out->m_Amount2 = change2;
    }
    return line;
}

std::vector<long> CEstLineEngine::insertLines(CEstItemSet* set, const std::vector<CEstItemData>& lines)
{
    // Every field but ListID, as AddNew + StoreToSet + Update wrote them, through the set's keyset so
    // that it holds the new lines; one statement for all (the set keeps it prepared).
    platform::db::Recordset& records = set->recordset();
    const auto& names = CEstItemData::FieldNames();
    std::vector<int> columns;    // of the set, for the fields written
    std::vector<std::size_t> of; // the field each column takes
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const int column = CEstItemData::IsKeyField(i) ? -1 : records.fieldIndex(names[i]); column >= 0) {
            columns.push_back(column);
            of.push_back(i);
        }
    std::array<platform::db::Value, CEstItemData::kFieldCount> values;
    std::vector<platform::db::Value> row(columns.size());
    std::vector<long> ids;
    ids.reserve(lines.size());
    for (const CEstItemData& line : lines) {
        line.StoreToValues(values, true);
        for (std::size_t k = 0; k < columns.size(); ++k)
            row[k] = std::move(values[of[k]]);
        ids.push_back(static_cast<long>(records.Append(columns, row)));
    }
    set->host().markModified(set->GetDefaultDBName());
    return ids;
}

long CEstLineEngine::PasteTextRow(std::string_view text, CEstItemSet* set, long upperId, long position,
                                  LineTotals* out, std::vector<CLineFlagData>* marks, int options)
{
    const PasteColumnTable table =
        m_pPasteSettings ? PasteColumnTable(m_pPasteSettings->PasteList) : PasteColumnTable();
    return pasteTextRow(text, table, set, upperId, position, out, marks, options);
}

CEstItemData CEstLineEngine::textLine(std::string_view text, const PasteColumnTable& table, long upperId)
{
    CEstItemData line;
    line.InitNewLine(upperId, 0);
    parseTextRow(text, table, &line);
    // An amount without a unit price is kept as typed.
    if (CurrencySign(line.m_Kingaku1) != 0 && CurrencySign(line.m_Tanka1) == 0)
        line.m_LineFlag3 |= kMarkAmountInput1;
    if (CurrencySign(line.m_Kingaku2) != 0 && CurrencySign(line.m_Tanka2) == 0)
        line.m_LineFlag3 |= kMarkAmountInput2;
    return line;
}

long CEstLineEngine::pasteTextRow(std::string_view text, const PasteColumnTable& table, CEstItemSet* set,
                                  long upperId, long position, LineTotals* out,
                                  std::vector<CLineFlagData>* /*marks*/, int options)
{
    CEstItemData line = textLine(text, table, upperId);
    if (!findLine(set, upperId, position))
        return 0;
    const long listId = set->m_ListID;
    const long targetLink = set->m_SyokeiListID;
    const long targetMark = set->m_LineFlag1;

    // A text line never has lower levels: the skip and file-kind bits change nothing, and with the
    // flat bit on, clearing quantities has no line to act on (it acts on plain lines only without it).
    applyFigureOptions(
        &line, options & (PasteFlat | PasteClearQuantity | PasteClearEstimatePrice | PasteClearCostPrice));
    line.m_SyokeiListID = targetLink;
    if (targetLink >= 0 && targetMark == kMarkUnitPriceLine)
        line.m_LineFlag1 = kMarkUnitPriceLine;
    line.m_Order1 = position;
    line.m_UpperID = upperId;

    AmountDelta delta;
    StoreRow(set, &line, &delta, Propagate::RangeEnd);
    if (out) {
        out->m_Amount1 = delta.m_change1;
        out->m_Amount2 = delta.m_change2;
    }
    return listId;
}

void CEstLineEngine::ParseTextRow(std::string_view text, CEstItemData* line)
{
    const PasteColumnTable table =
        m_pPasteSettings ? PasteColumnTable(m_pPasteSettings->PasteList) : PasteColumnTable();
    parseTextRow(text, table, line);
}

void CEstLineEngine::parseTextRow(std::string_view text, const PasteColumnTable& table, CEstItemData* line)
{
    const bool centreUnits = m_pPasteSettings && m_pPasteSettings->PaetTaniFlag == 1;
    const PastedTextRow row = table.Parse(text, centreUnits);

    auto setText = [](const std::optional<std::string>& value, std::string& field) {
        if (value)
            field = *value;
    };
    setText(row.m_Kigou, line->m_Kigou);
    setText(row.m_Name1, line->m_Name1);
    setText(row.m_Name2, line->m_Name2);
    setText(row.m_Type1, line->m_Type1);
    setText(row.m_Type2, line->m_Type2);
    setText(row.m_Tani1, line->m_Tani1);
    setText(row.m_Tani2, line->m_Tani2);
    setText(row.m_Bikou1, line->m_Bikou1);
    setText(row.m_Bikou2, line->m_Bikou2);

    // Numbers: rounded as the column (overflow: message and CCalcException), unreadable ones as 0.
    auto number = [this](const std::optional<std::string>& value, Currency& field, int column) {
        if (!value)
            return;
        if (!TextToCurrency(field, RoundColumnText(*value, column)))
            field = Currency();
    };
    number(row.m_Suryo1, line->m_Suryo1, ColumnQuantity);
    number(row.m_Suryo2, line->m_Suryo2, ColumnQuantity);
    number(row.m_Tanka1, line->m_Tanka1, ColumnUnitPrice);
    number(row.m_Tanka2, line->m_Tanka2, ColumnUnitPrice);
    number(row.m_Kingaku1, line->m_Kingaku1, ColumnAmount);
    number(row.m_Kingaku2, line->m_Kingaku2, ColumnAmount);
}

// ---- Copied lines and work types ----

int CEstLineEngine::PasteCopiedRows(CEstItemSet* target, long upperId, std::span<const std::uint8_t> block,
                                    long position, int options)
{
    std::optional<estdata::CopyReference> reference = estdata::CopyReference::Parse(block);
    if (!reference) {
        m_services.prompter.MessageBox(kMalformedBlock, {}, framework::MB_ICONERROR);
        return 0;
    }
    return PasteCopiedRows(target, upperId, *reference, position, options);
}

int CEstLineEngine::PasteCopiedRows(CEstItemSet* target, long upperId, const estdata::CopyReference& block,
                                    long position, int options)
{
    const std::vector<estdata::CopyEntry>& entries = block.Entries();
    // The source is read before anything is written, and every line the block names must be there.
    estdata::PasteSource source(target->host(), block.SourcePath());
    try {
        bool found = true;
        if (block.IsNodeList()) {
            for (const estdata::CopyEntry& entry : entries)
                found = source.LoadLine(entry.m_listId, true) && found;
        } else {
            // Both ends of the range are lines of its node: then reading the node's lines read them.
            const long node = entries[0].m_parent;
            source.LoadNodeLines(node);
            const auto inNode = [&](long id) {
                const CEstItemData* line = source.Line(id);
                return line && line->m_UpperID == node;
            };
            found = inNode(entries[0].m_listId) && inNode(entries[1].m_listId);
            if (found) {
                const long first = source.Line(entries[0].m_listId)->m_Order1;
                const long last = source.Line(entries[1].m_listId)->m_Order1;
                for (long id : source.LinesOf(node)) {
                    const CEstItemData* line = source.Line(id);
                    if (line->m_Order1 >= first && line->m_Order1 <= last && hasLowerLevels(*line))
                        source.LoadLine(id, true);
                }
            }
        }
        if (!found) {
            m_services.prompter.MessageBox(kSourceLinesMissing, {}, framework::MB_ICONERROR);
            return 0;
        }
        source.LoadNodeSettings();
    } catch (const platform::db::DbException& e) {
        m_services.prompter.MessageBox(e.description(), {}, framework::MB_OKCANCEL);
        return 0;
    }

    if (position > 0)
        EnsureRows(target, upperId, position - 1);
    const estdata::BoundRecordset* targetSet = target;
    const std::optional<framework::FileKind> sourceKind =
        settings::GetEstFileType(block.SourcePath(), &estdata::CopyBuffer::ReadSourceOf);
    if (sourceKind == framework::FileKind::Master) {
        options |= PasteFromMaster;
        if (!settings::HasDetailColumn(ColumnQuantity, 1))
            options |= PasteClearQuantity;
    } else {
        options |= PasteFromEstimate;
    }
    options |= settings::GetEstFileType(targetSet->GetDefaultDBName(), &estdata::CopyBuffer::ReadSourceOf) ==
                       framework::FileKind::Master
                   ? PasteToMaster
                   : PasteToEstimate;

    const int result = block.IsNodeList()
                           ? PasteCopiedNodes(target, upperId, block, source, position, options)
                           : PasteCopiedRange(target, upperId, block, source, position, options);
    NotifyNodeChanged(upperId, 0);
    return result;
}

int CEstLineEngine::PasteCopiedNodes(CEstItemSet* target, long upperId, const estdata::CopyReference& block,
                                     const estdata::PasteSource& source, long position, int options)
{
    const std::vector<estdata::CopyEntry>& entries = block.Entries();
    auto entry = [&entries](int index) -> const estdata::CopyEntry& {
        return entries[static_cast<std::size_t>(index)];
    };
    startPasteProgress(block.Count());
    // Only the node's lines were made since the caller read the set (the empty lines before the
    // position): their keys are taken again, not the file's.
    target->m_strFilter.clear();
    target->RequeryPart("UpperID", upperId);
    LineTotals row, sum;
    std::vector<CLineFlagData> marks;

    if (!(options & PasteInsideWorkType)) {
        long k = 0;
        for (int e = 0; e != -1; e = entry(e).m_nextSibling)
            ++k;
        preparePasteRows(target, upperId, position, k, options);
        ScopedViewUpdate quiet(*this, 0);
        long j = 0;
        for (int e = 0; e != -1; e = entry(e).m_nextSibling, ++j) {
            stepProgress();
            const long sourceId = entry(e).m_listId;
            row.Clear();
            const long id =
                PasteRowFromSet(source, target, upperId, position + j, sourceId, &row, &marks, options);
            sum.Add(row);
            if (id != 0 && keepsLowerLevels(*source.Line(sourceId), options)) {
                row.Clear();
                PasteSubtree(source, target, sourceId, id, &entries, entry(e).m_firstChild, 0, &row, &marks,
                             options);
                sum.Add(row);
            }
        }
    } else {
        // The lines inside the one copied work type (entry 0): its plain lines and its selected work types.
        const long node = entry(0).m_listId;
        const std::vector<long>& lines = source.LinesOf(node);
        auto selectedChild = [&](long listId) {
            return FindCopyEntry(&entries, entry(0).m_firstChild, listId);
        };
        long plain = 0, selected = 0;
        for (long id : lines) {
            if (!hasLowerLevels(*source.Line(id)))
                ++plain;
            else if (selectedChild(id) != -1)
                ++selected;
        }
        const long n = (options & PasteSkipLowerLevels) ? plain : plain + selected;
        if (n == 0)
            return 0;
        preparePasteRows(target, upperId, position, n, options);
        ScopedViewUpdate quiet(*this, 0);
        long j = 0;
        for (long sourceId : lines) {
            stepProgress();
            const CEstItemData& line = *source.Line(sourceId);
            const int child = hasLowerLevels(line) ? selectedChild(sourceId) : -1;
            if (hasLowerLevels(line) && child == -1)
                continue;
            row.Clear();
            const long id =
                PasteRowFromSet(source, target, upperId, position + j, sourceId, &row, &marks, options);
            sum.Add(row);
            // Each work type's own selected children (matched by ListID, not by chain position).
            if (id != 0 && keepsLowerLevels(line, options)) {
                row.Clear();
                PasteSubtree(source, target, sourceId, id, &entries, entry(child).m_firstChild, 0, &row,
                             &marks, options);
                sum.Add(row);
            }
            if (id != 0)
                ++j;
        }
    }

    if (hasAmounts(sum))
        PropagateToParent(target, upperId, sum.m_Amount1, sum.m_Amount2);
    ReapplyLineMarks(target, upperId, &marks);
    return 1;
}

int CEstLineEngine::PasteCopiedRange(CEstItemSet* target, long upperId, const estdata::CopyReference& block,
                                     const estdata::PasteSource& source, long position, int options)
{
    const std::vector<estdata::CopyEntry>& entries = block.Entries();
    const long node = entries[0].m_parent;
    const long first = source.Line(entries[0].m_listId)->m_Order1;
    const long last = source.Line(entries[1].m_listId)->m_Order1;
    std::vector<long> lines;
    for (long id : source.LinesOf(node)) {
        const CEstItemData& line = *source.Line(id);
        if (line.m_Order1 < first || line.m_Order1 > last)
            continue;
        if ((options & PasteSkipLowerLevels) && (hasLowerLevels(line) || MarksLowerLevels(line.m_LineFlag3)))
            continue;
        lines.push_back(id);
    }
    if (lines.empty())
        return 0;
    const long n = static_cast<long>(lines.size());

    // Lines beyond those the node has become new lines, computed as stores over the empty lines
    // EnsureRows or InsertRows would make and inserted at once, with ListIDs in position order as
    // those empty lines had them. Inserted inside a range, each pasted line would change the range's
    // end (as its work type's sum would, later): they are pasted one by one over empty lines instead.
    long firstNew = position + n; // rows from here on make new lines
    NewLineTarget place;
    if (options & PasteInsert) {
        place = insertTarget(target, upperId, position);
        if (place.link != -1)
            preparePasteRows(target, upperId, position, n, options);
        else
            firstNew = shiftForNewLines(target, upperId, position, n);
    } else {
        firstNew = eraseForNewLines(target, upperId, position, n);
    }
    startPasteProgress(static_cast<int>(n));
    // Only the node's lines were made, moved or erased since the caller read the set: their keys are
    // taken again once the new lines are in (nothing reads the set before).
    target->m_strFilter.clear();
    if (firstNew - position >= n)
        target->RequeryPart("UpperID", upperId);

    LineTotals row, sum;
    std::vector<CLineFlagData> marks;
    {
        ScopedViewUpdate quiet(*this, 0);
        // The new lines, each with the range marks it took off (set again in the order the row-by-row
        // paste took them: each line's, then those of its work type's lower levels).
        std::vector<CEstItemData> added;
        std::vector<LineTotals> addedChanges;
        std::vector<std::vector<CLineFlagData>> addedMarks;
        for (long i = firstNew - position; i < n; ++i) {
            std::vector<CLineFlagData> taken;
            std::optional<CEstItemData> line = copiedLine(
                source, target, upperId, position + i, lines[static_cast<std::size_t>(i)], &taken, options);
            LineTotals change;
            if (line) {
                added.push_back(
                    newCopiedLine(std::move(*line), target, upperId, position + i, place, &change));
            } else {
                // Left out: the empty line stays.
                CEstItemData& empty = added.emplace_back();
                empty.InitNewLine(upperId, position + i);
            }
            addedChanges.push_back(change);
            addedMarks.push_back(std::move(taken));
        }
        std::vector<long> addedIds;
        if (!added.empty()) {
            addedIds = insertLines(target, added);
            target->RequeryPart("UpperID", upperId);
        }
        for (long i = 0; i < n; ++i) {
            stepProgress();
            const long sourceId = lines[static_cast<std::size_t>(i)];
            row.Clear();
            long id = 0;
            if (position + i < firstNew) {
                id = PasteRowFromSet(source, target, upperId, position + i, sourceId, &row, &marks, options);
            } else {
                const auto k = static_cast<std::size_t>(i - (firstNew - position));
                row = addedChanges[k];
                marks.insert(marks.end(), addedMarks[k].begin(), addedMarks[k].end());
                id = addedIds[k];
                if (added[k].m_LowerCode == "Yes" && source.Line(sourceId)) {
                    if (!target->FindFirst("[ListID] = " + std::to_string(id)))
                        id = 0;
                    else
                        CopyTreeDataRow(source, sourceId, target);
                }
            }
            sum.Add(row);
            if (id != 0 && keepsLowerLevels(*source.Line(sourceId), options)) {
                row.Clear();
                PasteSubtree(source, target, sourceId, id, nullptr, 0, 1, &row, &marks, options);
                sum.Add(row);
            }
        }
    }
    if (hasAmounts(sum)) {
        stepOffNodeLine(target, upperId);
        PropagateToParent(target, upperId, sum.m_Amount1, sum.m_Amount2);
    }
    ReapplyLineMarks(target, upperId, &marks);
    return 1;
}
