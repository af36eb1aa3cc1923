// CEstLineEngine: copying one line of another file over a prepared target line, and the lines below a
// copied work type into the target as new lines and new work types, keeping every sum true.
#include "data/CalcException.h"
#include "data/CopyReference.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "data/PasteSource.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/Database.h"
#include "platform/text/Cp932.h"
#include "settings/ProgramWideSettings.h"
#include "settings/SysSetData.h"

#include <array>

using estdata::orZero;
using platform::Currency;
using platform::db::Value;

namespace {

constexpr const char* kTooDeep = "階層が深くなりすぎるので処理できません。";
constexpr const char* kEditCaption = "編集";
// The deepest node level; a work-type line may stand in a node of level kMaxNodeLevel - 1 at most.
constexpr int kMaxNodeLevel = 8;

// These marks tie a line to its neighbours, so a copy cannot keep them as they are. Other values
// of m_LineFlag1, such as the discount mark that PasteSubtree tests later, stay on the record.
bool isRangeMark(long mark)
{
    return mark == kMarkSubtotalStart || mark == kMarkSubtotalEnd || mark == kMarkUnitPriceStart ||
           mark == kMarkUnitPriceLine || mark == kMarkUnitPriceEnd;
}

// Takes a range mark off the record and remembers it by position and node. An end line's sum and a
// unit-price end's unit price are rebuilt when the mark is set again.
void takeRangeMark(CEstItemData* line, long position, long node, std::vector<CLineFlagData>* marks)
{
    if (!isRangeMark(line->m_LineFlag1))
        return;
    if (line->m_LineFlag1 == kMarkSubtotalEnd || line->m_LineFlag1 == kMarkUnitPriceEnd)
        line->m_Kingaku1 = line->m_Kingaku2 = Currency();
    if (line->m_LineFlag1 == kMarkUnitPriceEnd)
        line->m_Tanka1 = line->m_Tanka2 = Currency();
    // With a null list the mark is still taken off the line, and nothing remembers it.
    if (marks)
        marks->push_back(CLineFlagData{position, line->m_LineFlag1, node});
    line->m_LineFlag1 = 0;
}

// An invalid amount goes to the database as 0 rather than as an invalid or empty value.
Value money(const Currency& value)
{
    return value.isValid() ? Value(value.units()) : Value(std::int64_t{0});
}

} // namespace

// Does not return: the message box comes first, then the exception, so callers need no code for
// the case after the call.
void CEstLineEngine::refuseDepth()
{
    m_services.prompter.MessageBox(kTooDeep, kEditCaption, framework::MB_OK | framework::MB_ICONERROR);
    throw CCalcException(CCalcException::HierarchyTooDeep);
}

// The order of the blocks matters. Flattening may turn a work type into an ordinary line, the
// price options then clear whatever the earlier blocks left, and the master quantity is set last,
// on a line that is still a work type.
void CEstLineEngine::applyFigureOptions(CEstItemData* line, int options) const
{
    const bool lowerLevels = line->m_LowerCode == "Yes" || MarksLowerLevels(line->m_LineFlag3);
    if (options & PasteFlat) {
        if (lowerLevels) {
            // Without a quantity the whole amount becomes the unit price: quantity 3, unit price
            // 100 and amount 300 end as unit price 300 with quantity and amount cleared. The
            // amounts must be moved before they are cleared.
            if (options & PasteClearQuantity) {
                line->m_Suryo1 = line->m_Suryo2 = Currency();
                line->m_Tanka1 = line->m_Kingaku1;
                line->m_Tanka2 = line->m_Kingaku2;
                line->m_Kingaku1 = line->m_Kingaku2 = Currency();
            }
            // From here on the line counts as an ordinary one, so the callers' tests for "Yes"
            // skip the depth check and the TreeData row.
            line->m_LowerCode = "0000";
            line->m_LineFlag3 = 0;
        }
    } else if ((options & PasteClearQuantity) && line->m_LowerCode != "Yes") {
        // Work types keep their quantity here. On other lines an amount goes with the quantity
        // unless its own input bit is set; the two sides are tested separately.
        line->m_Suryo1 = line->m_Suryo2 = Currency();
        if (!(line->m_LineFlag3 & kMarkAmountInput1))
            line->m_Kingaku1 = Currency();
        if (!(line->m_LineFlag3 & kMarkAmountInput2))
            line->m_Kingaku2 = Currency();
    }
    if (options & PasteClearEstimatePrice)
        line->m_Tanka1 = line->m_Kingaku1 = Currency();
    if (options & PasteClearCostPrice)
        line->m_Tanka2 = line->m_Kingaku2 = Currency();
    // A work type that was flattened above fails the last test and gets no parent quantity.
    // Without paste settings the quantity is 1.
    if ((options & PasteFromMaster) && (options & PasteToEstimate) && line->m_LowerCode == "Yes") {
        line->m_Suryo1 = Currency::fromWhole(m_pPasteSettings ? m_pPasteSettings->ParentSuryo : 1);
        line->m_Suryo2 = Currency();
    }
}

// Builds the line in memory and leaves the target's records to the caller. Returns nothing when
// the source lacks the line, or when it is a work type and lower levels are to be skipped.
std::optional<CEstItemData> CEstLineEngine::copiedLine(const estdata::PasteSource& source,
                                                       CEstItemSet* target, long upperId, long position,
                                                       long sourceListId, std::vector<CLineFlagData>* marks,
                                                       int options)
{
    const CEstItemData* sourceLine = source.Line(sourceListId);
    if (!sourceLine)
        return std::nullopt;
    if (sourceLine->m_LowerCode == "Yes" && (options & PasteSkipLowerLevels))
        return std::nullopt;
    CEstItemData line = *sourceLine;
    if (line.m_Code == "_Top") {
        // The source's root arrives as a work type named after the source estimate.
        line.m_Code = "0000";
        line.m_Name1 = platform::cp932::left(source.EstimateName(), 24);
        line.m_KakeFlag1 = line.m_KakeFlag2 = ' ';
        line.m_Suryo1 = Currency::fromWhole(1);
        line.m_Tani1 = "  式";
        line.m_LowerCode = "Yes";
        line.m_LineFlag3 = kMarkHasDetails;
    }
    // The mark goes before the figure options. Otherwise flattening with PasteClearQuantity could
    // move a subtotal end's sum into the unit price, where clearing the amounts would no longer
    // reach it.
    takeRangeMark(&line, position, upperId, marks);
    applyFigureOptions(&line, options);
    // Refused before anything of this line is written.
    if (line.m_LowerCode == "Yes" && GetRowDepth(target, upperId) >= kMaxNodeLevel)
        refuseDepth();
    return line;
}

// Overwrites the line already standing at this node and position, and returns its list ID, or 0 if
// the source gives no line or the target has none there. For a work type it adds the TreeData row
// but not the lines below; those are the task of PasteSubtree.
long CEstLineEngine::PasteRowFromSet(const estdata::PasteSource& source, CEstItemSet* target, long upperId,
                                     long position, long sourceListId, LineTotals* out,
                                     std::vector<CLineFlagData>* marks, int options)
{
    std::optional<CEstItemData> copied =
        copiedLine(source, target, upperId, position, sourceListId, marks, options);
    if (!copied)
        return 0;
    CEstItemData& line = *copied;
    const bool workType = line.m_LowerCode == "Yes";
    if (!findLine(target, upperId, position))
        return 0;
    // Kept now because storing the row may move the set; the work-type branch needs the ID to find
    // the line again.
    const long listId = target->m_ListID;
    // The range link and the unit-price mark belong to the place in the target, so the overwritten
    // line's values win over the source's.
    line.m_SyokeiListID = target->m_SyokeiListID;
    if (target->m_SyokeiListID >= 0 && target->m_LineFlag1 == kMarkUnitPriceLine)
        line.m_LineFlag1 = kMarkUnitPriceLine;
    line.m_Order1 = position;
    line.m_UpperID = upperId;
    if (line.m_Name1.empty())
        line.m_Name1 = " ";
    if (line.m_Name2.empty())
        line.m_Name2 = " ";

    AmountDelta delta;
    StoreRow(target, &line, &delta, Propagate::RangeEnd);
    if (out) {
        out->m_Amount1 = delta.m_change1;
        out->m_Amount2 = delta.m_change2;
    }
    if (workType) {
        if (!target->FindFirst("[ListID] = " + std::to_string(listId)))
            return 0;
        CopyTreeDataRow(source, sourceListId, target);
    }
    return listId;
}

// Works on its own copy of the line, which placeNewLine completes, and hands that copy back. The
// changes in both amounts go to out if the caller wants them.
CEstItemData CEstLineEngine::newCopiedLine(CEstItemData line, CEstItemSet* set, long upperId, long position,
                                           const NewLineTarget& target, LineTotals* out)
{
    if (line.m_Name1.empty())
        line.m_Name1 = " ";
    if (line.m_Name2.empty())
        line.m_Name2 = " ";
    auto [change1, change2] = placeNewLine(&line, set, upperId, position, target);
    if (out) {
        out->m_Amount1 = change1;
        out->m_Amount2 = change2;
    }
    return line;
}

// Copies the lines below sourceNode under the existing work type newNode, going down recursively.
// With all nonzero every line is taken; with 0 a work type must be found in entries, while
// ordinary lines are copied regardless. Returns 0 if the node line cannot be found, else 1.
int CEstLineEngine::PasteSubtree(const estdata::PasteSource& source, CEstItemSet* target, long sourceNode,
                                 long newNode, const std::vector<estdata::CopyEntry>* entries, int entryIndex,
                                 int all, LineTotals* out, std::vector<CLineFlagData>* marks, int options)
{
    if (!target->FindFirst("[ListID] = " + std::to_string(newNode)))
        return 0;
    if (GetRowDepth(target, target->m_UpperID) >= kMaxNodeLevel)
        refuseDepth();

    // Each level sums with an engine of its own, so the totals of a deeper level do not mix with
    // those of the level above.
    CEstLineEngine lines(m_services, m_pView, *m_pSettings);
    lines.SetMessageFlag(m_nMessageFlag);
    lines.ClearTotals();
    // Counts copied lines only, so the new numbering has no gaps: source lines at 0, 2 and 5, with
    // the one at 2 not selected, become 0 and 1.
    long order1 = 0;
    int index = entryIndex;
    // Every source line in Order1 order: a gap in the source's numbering loses nothing.
    for (long sourceId : source.LinesOf(sourceNode)) {
        const CEstItemData& sourceLine = *source.Line(sourceId);
        const bool workType = sourceLine.m_LowerCode == "Yes";
        int childIndex = 0;
        if (workType && all == 0) {
            const int found = FindCopyEntry(entries, index, sourceId);
            if (found == -1)
                continue; // not selected at copy time
            index = found;
            childIndex = (*entries)[static_cast<std::size_t>(found)].m_firstChild;
        }

        CEstItemData line = sourceLine;
        line.m_Kigou.clear();
        line.m_UpperID = newNode;
        line.m_Order1 = order1;
        // Flattening is masked out because workType was decided from the source line: a flattened
        // record would still get a TreeData row and lines below it.
        applyFigureOptions(&line, options & ~PasteFlat);
        takeRangeMark(&line, order1, newNode, marks);
        // The source's range links name lines of the source file; the re-applied marks link anew.
        line.m_SyokeiListID = -1;
        if (line.m_Name1.empty())
            line.m_Name1 = " ";
        if (line.m_Name2.empty())
            line.m_Name2 = " ";
        target->AddNew();
        line.StoreToSet(target);
        UpdateRecordset(target, 0);
        // The set must stand on the record just added before its list ID can be read, and
        // CopyTreeDataRow reads the same record.
        target->SetBookmark(target->LastModified());
        const long id = target->m_ListID;

        if (workType) {
            CopyTreeDataRow(source, sourceId, target);
            if (framework::ProgressSink* progress = m_services.progress.progress())
                progress->setText(sourceLine.m_Name1 + "を処理中です。");
            stepProgress();
            PasteSubtree(source, target, sourceId, id, entries, childIndex, all, nullptr, marks, options);
            // The recursion moved the set and stored new unit prices in this line. It has to be
            // found again so that the sum of this level includes them.
            target->FindFirst("[ListID] = " + std::to_string(id));
        }
        lines.RecalcCurrentRow(target, 1);
        ++order1;
    }

    // The node line takes the sum of its lines as unit price.
    if (!target->FindFirst("[ListID] = " + std::to_string(newNode)))
        return 0;
    CEstItemData node;
    node.LoadFromSet(target);
    const LineTotals& sum = lines.RunningTotals();
    // A discount node carries its sum negated: lines of 100 and 250 give a unit price of 350, or
    // -350 under the discount mark.
    const bool discount = node.m_LineFlag1 == kMarkDiscount;
    node.m_Tanka1 = discount ? -sum.m_Amount1 : sum.m_Amount1;
    node.m_Tanka2 = discount ? -sum.m_Amount2 : sum.m_Amount2;
    AmountDelta delta;
    StoreRow(target, &node, &delta, Propagate::RangeEnd);
    if (out) {
        out->m_Amount1 = delta.m_change1;
        out->m_Amount2 = delta.m_change2;
    }
    return 1;
}

// Looks for listId among all siblings of entryIndex, including those before it, and returns the
// index or -1. An entryIndex out of range, as when a work type has no selected child, also gives
// -1.
int CEstLineEngine::FindCopyEntry(const std::vector<estdata::CopyEntry>* entries, int entryIndex, long listId)
{
    if (!entries || entryIndex < 0 || static_cast<std::size_t>(entryIndex) >= entries->size())
        return -1;
    const auto n = static_cast<int>(entries->size());
    auto valid = [n](int i) { return i >= 0 && i < n; };
    const int parent = (*entries)[static_cast<std::size_t>(entryIndex)].m_parent;
    // Parent -1 means the top level, whose chain starts at entry 0; otherwise the chain starts at
    // the parent's first child. If entries 1 and 2 are children of entry 0, a search from 2 starts
    // again at 1. A parent out of range yields -1 and ends the search at once.
    int i = parent == -1 ? 0 : valid(parent) ? (*entries)[static_cast<std::size_t>(parent)].m_firstChild : -1;
    // At most n steps, so even unchecked links cannot loop.
    for (int steps = 0; valid(i) && steps < n; ++steps) {
        const estdata::CopyEntry& entry = (*entries)[static_cast<std::size_t>(i)];
        if (entry.m_listId == listId)
            return i;
        i = entry.m_nextSibling;
    }
    return -1;
}

// The target must stand on the new work type's record, since its ID, names, position and prices
// are read from there. The text and numbering settings come from the source node.
void CEstLineEngine::CopyTreeDataRow(const estdata::PasteSource& source, long sourceListId,
                                     CEstItemSet* target)
{
    const estdata::SourceNodeSettings node = source.NodeSettings(sourceListId);
    const int barPosition = m_nEstHSBarPos;
    // The node's Kingaku columns take the line's unit prices, because a work type's unit price is
    // the sum of the lines below it. The values must keep the order of the numbered parameters.
    target->database()->execute(
        "INSERT INTO TreeData (KosyuID, Code, Name1, Name2, UpperID, Order1, Order2, Kingaku1, Kingaku2, "
        "Flags,"
        " TopDispNo, CurPos_x, CurPos_y, CurPos_pos, EstHSBarPos, PrintFlag, TotalStr, UchiwakeStr,"
        " TotalStrFlag, UchiwakeStrFlag, LineNoFlag, LineNoStr, LineFlag1)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, 0, 2, 0, 0, ?10, 1351, ?11, ?12, ?13, ?14, ?15, "
        "?16, ?17)",
        {target->m_ListID, target->m_Code, target->m_Name1, target->m_Name2, target->m_UpperID,
         target->m_Order1, target->m_Order2, money(target->m_Tanka1), money(target->m_Tanka2), barPosition,
         node.m_TotalStr, node.m_UchiwakeStr, node.m_TotalStrFlag, node.m_UchiwakeStrFlag, node.m_LineNoFlag,
         node.m_LineNoStr, node.m_LineFlag1});
}

// Changes the fields of the current record in place; writing the record is left to the caller.
void CEstLineEngine::FillEmptyNames(CEstItemSet* set)
{
    if (set->m_Name1.empty())
        set->m_Name1 = " ";
    if (set->m_Name2.empty())
        set->m_Name2 = " ";
}
