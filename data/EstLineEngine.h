// CEstLineEngine: the calculation engine of an estimate's lines: column rounding, the calculation of
// one line, carrying a change up the hierarchy to "_Top", change notices and line marks.
#pragma once

#include "data/AmountDelta.h"
#include "data/ColumnRounding.h"
#include "data/EngineServices.h"
#include "data/EngineView.h"
#include "data/EstUpdateData.h"
#include "data/FigureLine.h"
#include "data/LineFlagData.h"
#include "data/LineRows.h"
#include "data/LineTotals.h"
#include "platform/currency/Currency.h"
#include "platform/currency/Decimal6.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CEstItemData;
class CEstItemSet;
class PasteColumnTable;
namespace settings {
struct EstSetData;
}
// Used by the paste operations:
namespace settings {
struct ProgramWideSettings;
}
namespace estdata {
class CopyReference;
class PasteSource;
struct CopyEntry;
} // namespace estdata
struct KakeCalcParam;

// Figures are platform::Currency (ten-thousandths); every rounding is exact decimal (no binary
// floating point, no process-wide rounding mode). Column codes: 5 quantity, 7 unit price, 8 amount,
// 9 the unit price of a work-type line (ColumnWorkTypePrice).
// Sides: 0 estimate ("1" fields), 1 cost ("2" fields); -1 asks for plain column rounding.
//
// Errors: a figure longer than its column allows (11 characters for a quantity, 12 for a unit
// price, 13 for an amount, separators not counted) shows "数量がｵｰﾊﾞｰﾌﾛｰしました。" (or 単価/金額)
// while the message flag is 1 and throws CCalcException 0, 1 or 2. A cancel in the progress window
// throws CCalcException 3. Database errors pass as platform::db::DbException. After any exception
// the record set may be left in edit mode with sums half carried: every operation that writes runs
// inside the caller's transaction, and the caller rolls back.
//
// Record sets given to the storing and mark operations cover the whole EstItem table (no filter),
// because the climb finds lines of other nodes. The engine keeps references to its services, view and
// settings; they must outlive it (or the next Attach).
class CEstLineEngine
{
public:
    // ColumnWorkTypePrice: a work-type line's unit price, the sum of its list's amounts, rounded as an
    // amount and bounded as a unit price (estdata::Column::WorkTypePrice), so it equals that sum.
    enum Column { ColumnQuantity = 5, ColumnUnitPrice = 7, ColumnAmount = 8, ColumnWorkTypePrice = 9 };

    // Without settings the defaults of a new estimate apply.
    explicit CEstLineEngine(const estdata::EngineServices& services);
    CEstLineEngine(const estdata::EngineServices& services, estdata::EngineView* view,
                   const settings::EstSetData& settings);
    CEstLineEngine(const CEstLineEngine&) = delete;
    CEstLineEngine& operator=(const CEstLineEngine&) = delete;

    // The whole-file recalculation's room for the file's lines, kept by the engine from one run to
    // the next (EstLineEngine_Recalc.cpp).
    struct RecalcMemory;

    // The view (nullptr: none) and the file's settings used by every later calculation.
    void Attach(estdata::EngineView* view, const settings::EstSetData& settings);
    estdata::EngineView* GetView() const { return m_pView; }
    const settings::EstSetData& Settings() const;
    const estdata::EngineServices& Services() const { return m_services; }
    // The rounding of the file's figures (reads the attached settings at every call).
    const estdata::ColumnRounding& Rounding() const { return m_rounding; }
    // The estimate file's path (the settings' work path).
    const std::string& FilePath() const;

    // While 1, calculations repaint changed lines and post change notices as they go. Batch callers
    // switch it off with ScopedViewUpdate, which puts the old value back however the batch ends.
    void SetViewUpdate(int on) { m_nViewUpdate = on; }
    int GetViewUpdate() const { return m_nViewUpdate; }
    // While 1 (the default) the overflow check shows its message before it throws.
    void SetMessageFlag(int on) { m_nMessageFlag = on; }
    int GetMessageFlag() const { return m_nMessageFlag; }

    class ScopedViewUpdate
    {
    public:
        ScopedViewUpdate(CEstLineEngine& engine, int on) : m_engine(engine), m_saved(engine.GetViewUpdate())
        {
            engine.SetViewUpdate(on);
        }
        ~ScopedViewUpdate() { m_engine.SetViewUpdate(m_saved); }
        ScopedViewUpdate(const ScopedViewUpdate&) = delete;
        ScopedViewUpdate& operator=(const ScopedViewUpdate&) = delete;

    private:
        CEstLineEngine& m_engine;
        int m_saved;
    };

    // Sets the four range accumulators and the running totals to 0.
    void ClearTotals();
    const LineTotals& RunningTotals() const { return m_totals; }
    // Every document window of the file refreshes its views.
    void UpdateFileViews();

    // Level of the work-type node listId of the file at filePath: 0 for the "_Top" line, k for a work
    // type k steps below it, from the UpperID chain in the file; 0 when the node is not found.
    int GetNodeLevel(const std::string& filePath, long listId);
    // The number of work-type levels between a line with this UpperID and the root line: 0 for a line
    // directly under "_Top"; never more than 8. The set's position is kept.
    int GetRowDepth(CEstItemSet* set, long upperId);

    // The number without trailing decimal zeros (and without a point left bare); blanks trimmed.
    // A text without a point gives "".
    static std::string TrimTrailingZeros(std::string_view number);

    // ---- Rounding primitives; each ends with the overflow check of its column. ----
    // Column rounding: the column's decimals and mode, written with exactly that many decimals
    // ("7.00"; no point with 0 decimals). An empty (blank) text is returned unchanged.
    std::string RoundColumnText(std::string_view value, int column);
    // The automatic rules of the column when they are in use and side is 0 or 1, else column rounding.
    std::string RoundColumnTextAuto(std::string_view value, int column, int side);
    // The exact decimal that a calculation printed with "%.6f", rounded as the column.
    std::string DecimalToColumnText(const platform::Decimal6& value, int column);
    void RoundValue(platform::Currency* out, const platform::Currency& value, int column);
    void RoundValueAuto(platform::Currency* out, const platform::Currency& value, int column, int side);
    std::string RoundValueToText(const platform::Currency& value, int column);
    std::string RoundValueToTextAuto(const platform::Currency& value, int column, int side);
    // Quantity rounded as column 5 times unit price rounded as column 7, the product kept to six
    // decimals (half away from zero) and rounded as an amount.
    std::string CalcAmountText(const platform::Currency& quantity, const platform::Currency& unitPrice);
    // result = a + b (a - b, a * b) rounded as the column; a Null or Invalid operand counts as 0.
    int AddValues(const platform::Currency& a, const platform::Currency& b, platform::Currency* result,
                  int column);
    int SubtractValues(const platform::Currency& a, const platform::Currency& b, platform::Currency* result,
                       int column);
    int MultiplyValues(const platform::Currency& a, const platform::Currency& b, platform::Currency* result,
                       int column);
    // Automatic rounding of a quantity (5) or unit price (7): the first of the column's eight rules
    // with st <= value < ed (an empty or unreadable bound reads as 0) whose target is 2 or side rounds
    // the value at its digit position; without a match, and for the amount column, column rounding.
    int ApplyAutoRounding(platform::Currency* value, int column, int side);
    // Rounds at a position code (1 tens ... ; -1 whole units, -2 one decimal) with mode 0, 1 or 2.
    void RoundToDigits(platform::Currency* value, int position, int mode, int column);
    // 1 when the figure fits its column (a zero, Null or Invalid value always does); otherwise the
    // message (when show is 1) and CCalcException.
    int CheckOverflow(const platform::Currency& value, int column, int show);
    int CheckOverflowText(std::string_view value, int column, int show);

    // ---- One line. ----
    // Rounds quantities and unit prices (automatic rules where in use) and computes both amounts:
    // typed amounts (LineFlag3 0x400 / 0x800) and sub-subtotal ends keep theirs, only rounded; a cost
    // side without its own quantity takes the estimate quantity. A work-type line's unit prices are
    // rounded as amounts (ColumnWorkTypePrice). A plain discount line's unit price (its amount where
    // typed) is made negative when it is not. The set must be in Edit/AddNew.
    int CalcRow(CEstItemSet* set);
    int CalcRowData(CEstItemData* line);

    // ---- Sums up the hierarchy. ----
    // One step of a walk over a list in Order1 order (ClearTotals before the first line): applies the
    // range marks, recalculates and stores the current line, adds it to the running totals. Returns
    // the line's figures (quantity, unit price, new and old amount), valid until the next call.
    const LineTotals* RecalcCurrentRow(CEstItemSet* set, int flags = 1);
    // How far a stored line's change is carried (the values are the ones the system passed).
    enum class Propagate {
        StoreOnly = -1, // the line only
        RangeEnd = 0,   // and the end line of the line's range
        ToTop = 1,      // and every parent up to "_Top", with one change notice (view update on)
    };
    // StoreRowAtLevel with level -1.
    int StoreRow(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, Propagate propagate);
    // Recalculates the line record and stores it over the set's current record (which must be that
    // line); adds the amount change to delta and carries it as far as propagate says. With ToTop the
    // notice holds the chain's node ids and totals.
    int StoreRowAtLevel(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, Propagate propagate,
                        int level);
    // Adds a change to a range end line (and to the ends of enclosing ranges). A unit-price end
    // passes on the change of its own amount: change1/change2 are replaced by it.
    int UpdateRangeEndRow(CEstItemSet* set, long endListId, platform::Currency& change1,
                          platform::Currency& change2);
    // Adds a change that did not come from a stored line to node line parentListId and carries it up.
    // 0 when the set's current line is the parent itself or the parent is not found.
    int PropagateToParent(CEstItemSet* set, long parentListId, platform::Currency change1,
                          platform::Currency change2);
    // Tells the file's windows that work-type node listId changed: a posted notice (post 1) or a
    // direct rebuild of the file's tree (post 0).
    void NotifyNodeChanged(long listId, int post);
    // The notice the last storing operation filled (posted copies go to the change notices).
    const EstUpdateData& PendingNotice() const { return m_pending; }

    // ---- Line marks (see LineMarkTable.h). ----
    // Attributes of the three mark fields ORed together; -1 when a field is beyond its range.
    static int GetLineFlagAttributes(long lineFlag1, long lineFlag2, long lineFlag3);
    static int MarkIndexOf(int value, int kind);
    static int DecodeMarkFlags(int packed, int kind);

    // Searches within node upperId relative to the line at order1; the set's position is kept.
    int HasMarkedRows(CEstItemSet* set, long upperId, long firstOrder1, long lastOrder1);
    int CheckUnitPricePosition(CEstItemSet* set, long upperId, long order1);
    long FindSubtotalEnd(CEstItemSet* set, long upperId, long order1);
    long FindSubtotalStart(CEstItemSet* set, long upperId, long order1, int both);
    long FindPrevSubtotalMark(CEstItemSet* set, long upperId, long order1, long* start, long* end);
    long FindUnitPriceEnd(CEstItemSet* set, long upperId, long order1);
    long FindUnitPriceStart(CEstItemSet* set, long upperId, long order1);

    // Mark setters and clearers. Those with a delta clear it and leave in it the change that the node
    // line must still receive (the caller passes it to PropagateToParent). Range forms make one
    // progress step per line. A line that is missing changes nothing (0). The outermost call settles
    // the node: range links follow the marks by position and every range end and the change in the
    // delta are what recalculating the node gives (docs/engine.md, "Marks").
    int SetAnnotationMark(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on);
    int SetAnnotationMarks(CEstItemSet* set, long upperId, long first, long last, AmountDelta* delta, int on);
    int SetSubtotalStart(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on);
    int SetSubtotalEnd(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on, int mode);
    int LinkSubtotalRange(CEstItemSet* set, long upperId, long firstOrder1, long endOrder1, int link);
    int SetUnitPriceStart(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on,
                          int findEnd);
    int SetUnitPriceEnd(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on,
                        int checkMarks);
    // Discount (値引行): a plain line marked takes off (its unit price, or its typed amount, made
    // negative by the store), cleared it counts positive again; a work type's line holds its list's
    // sum negated while marked.
    int SetDiscountMark(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on);
    int SetDiscountMarks(CEstItemSet* set, long upperId, long first, long last, AmountDelta* delta, int on);
    // What clearing the mark of a line inside a unit-price range does to the range: the mark commands
    // clear it (its start and end marks); a delete or a move leaves it to the lines around.
    enum class RangeLines { Clear = 0, Keep = 1 };
    int ClearRowMark(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, RangeLines rangeLines);
    int ClearRowMarks(CEstItemSet* set, long upperId, long first, long last, AmountDelta* delta,
                      RangeLines rangeLines);
    int SetPageBreak(CEstItemSet* set, long upperId, long order1, int on);
    int SetPageBreaks(CEstItemSet* set, long upperId, long first, long last, int on);
    int ClearPageBreak(CEstItemSet* set, long upperId, long order1);
    int ClearPageBreaks(CEstItemSet* set, long upperId, long first, long last);

    // ---- Whole-file recalculation and its undo (EstLineEngine_Recalc.cpp) ----
    // Recomputes every figure of the engine's file from its detail lines up: the work-type nodes of
    // TreeData are walked from "_Top" children first, each node's lines with a figure or a mark are
    // recalculated (RecalcCurrentRow) and the node line takes their sums. First the undo store of the
    // services (when there is one) takes the whole-file snapshot. The run is one transaction of its own:
    // a cancel (CCalcException 3), an overflow (0..2) or a database error rolls it back and is
    // rethrown, so the file is as before; the caller then calls UndoRecalc for the windows. Progress:
    // one step per node, a cancel poll per line. View updates are off during the run. Returns 1.
    int RecalcAll();
    // Recalculates the lines of node listId (set: opened here on the file, filtered to the node) and
    // sets the node line (whole-file set `nodeLines`) from the running totals. Returns 1.
    int RecalcNodeRows(CEstItemSet* lines, CEstItemSet* nodeLines, long listId);
    // The detail frames show their totals again and the cover frames recompute their amounts.
    void RefreshFileViews(const std::string& filePath);
    // Restores the whole-file snapshot of the file and refreshes every window of it (views reload,
    // totals shown, tree rebuilt). Nothing happens when the file has no snapshot.
    void UndoRecalc(const std::string& filePath);
    // Recalculates every line of node listId with a fresh engine (set: a whole-file set; its filter
    // and position change) and carries the change to the node line's unit price and up to "_Top".
    // Runs in the caller's transaction. 1 when the node had lines, 0 when it had none.
    int RecalcChildren(CEstItemSet* set, long listId);
    // Carries the sums of the lines as the file holds them up to every work type and "_Top", without
    // recalculating a line: the nodes are walked as RecalcAll walks them, children first. The range
    // links and range ends of the lists in `settle` are settled first, as after a mark command
    // (relinkRanges, settleRangeEnds); then each node line takes the change of its list's counted
    // amounts against the sum it holds, carried up to "_Top" (PropagateToParent). A node whose sum is
    // right is not written, nor is any line above it for its sake. No undo snapshot, view updates off;
    // one transaction of its own, rolled back and rethrown on an overflow or a database error. Returns
    // true when a figure changed.
    bool SettleTotals(const std::vector<long>& settle);
    // The number of EstItem lines directly below node listId in the engine's file.
    int CountRows(long listId);

    // ---- Deleting, erasing and inserting lines (EstLineEngine_Delete.cpp) ----
    // Positions are Order1 values of node upperId, numbered densely from 0; every operation keeps
    // them dense. Amounts of removed or emptied lines leave their range ends, the node line and every
    // ancestor. The caller wraps the call in a transaction (rolled back on any exception), and
    // requeries its sets afterwards. Lower levels are found from the data (UpperID), never a window.
    //
    // Deletes lines first..last with every line below them on all levels, the TreeData and KoSyuWinDt
    // rows of the removed work types, and closes their detail windows; later lines move up. Returns
    // 0 (no change) when first..last is not a range of existing lines. ListIDs are never reused.
    int DeleteRows(CEstItemSet* set, long upperId, long first, long last);
    // Deletes every line below node nodeListId on all levels, with the TreeData and KoSyuWinDt rows of
    // the work types among them, and closes the detail windows of the node and those work types.
    // The node's own line and its TreeData row stay.
    int DeleteSubtree(CEstItemSet* set, long nodeListId);
    // Empties lines first..last in place (ListID, Order1 and range link kept; a unit-price line stays
    // one). A line with lower levels: ask 1 asks once (LineQuestions::askEraseLowerLevels) and the answer
    // holds for the call; ask 0 erases without asking. "消去しない" leaves those lines as they are;
    // "ｷｬﾝｾﾙ" throws CCalcException 3.
    int EraseRows(CEstItemSet* set, long upperId, long first, long last, int ask);
    // Deletes the TreeData row and the window placement row of work type kosyuId of the engine's file.
    int DeleteTreeNode(long kosyuId);
    // Inserts count empty lines at position; inside a range they join it (after a unit-price start
    // or line they become unit-price lines). ListIDs come from the database.
    int InsertRows(CEstItemSet* set, long upperId, long position, long count);
    // Adds delta to Order1 of the node's lines from `from` on (from..last): one UPDATE statement; the
    // TreeData rows of the node's work types then take their lines' Order1, so the tree keeps the
    // list's order. The set is not requeried.
    int ShiftOrder(CEstItemSet* set, long upperId, long from, int delta);
    int ShiftOrderRange(CEstItemSet* set, long upperId, long first, long last, int delta);
    // The tree rows of node upperId's work types take their lines' Order1 (the shifts above do this
    // themselves; a caller that renumbers a list with its own SQL calls it after).
    static void KeepTreeOrder(CEstItemSet* set, long upperId);
    // Appends empty lines until the node has a line at position: 1 when lines were added, else 0.
    int EnsureRows(CEstItemSet* set, long upperId, long position);
    // The erase before an overwriting paste: when a line of first..last has lower levels, asks
    // "下の階層を持つ行が消去されます。\n実行しますか？" ("編集"); "いいえ" gives 0 and no change.
    // Otherwise EnsureRows(last), EraseRows(first, last, 0) and 1.
    int EraseForPaste(CEstItemSet* set, long upperId, long first, long last);

    // ---- Range marks off and on, moving lines (EstLineEngine_Move.cpp) ----
    // Takes the range marks (2, 3, 4, 5) off lines first..last, appending one element (key = ListID)
    // per mark to marks; change receives the summed amount change of the clearing.
    int StripRangeMarks(CEstItemSet* set, long upperId, long first, long last,
                        std::vector<CLineFlagData>* marks, AmountDelta* change);
    // Sets each remembered mark again on the line with the remembered ListID, in list order (flag is
    // the unit-price start's findEnd). Elements whose line is gone are skipped. Empties the list.
    int RestoreRangeMarks(CEstItemSet* set, long upperId, std::vector<CLineFlagData>* marks, int flag);
    // Sets each remembered mark again on the line at the remembered position of the remembered node
    // (upperId is not used). Empties the list; returns 1.
    int ReapplyLineMarks(CEstItemSet* set, long upperId, std::vector<CLineFlagData>* marks);
    // Moves lines first..last so that they stand before the line that stood at target (target = the
    // line count: to the end). Ranges are relinked and their sums rebuilt at the new place; every total
    // stays true. A target inside the block (first <= target <= last) or positions outside the node:
    // 0 and no change. Otherwise 1.
    int MoveRows(CEstItemSet* set, long upperId, long first, long last, long target);

    // ---- Rate and rounding runs (EstLineEngine_Rate.cpp, job in KakeCalcParam.h) ----
    // Kinds: 1 unit-price rate, 2 profit rate, 3 rounding, 4 quantity rate. Every run writes inside
    // the caller's transaction; a trial run is the same run rolled back. Figures are computed in exact
    // decimal. Overflow throws CCalcException 0..2, cancel 3; a profit rate of 100 or more towards
    // the estimate side throws CCalcException 5 (RateOutOfRange) before any line changes.
    //
    // Runs kind over the lines of node nodeListId (and its lower levels when the job asks), stores
    // them, carries the summed change up from the node line; sum receives that change.
    int ApplyRateCalc(CEstItemSet* set, long nodeListId, const KakeCalcParam* job, AmountDelta* sum, int kind,
                      int refresh);
    int CalcUnitPriceRate(CEstItemSet* set, long nodeListId, const KakeCalcParam* job, AmountDelta* sum);
    int CalcProfitRate(CEstItemSet* set, long nodeListId, const KakeCalcParam* job, AmountDelta* sum);
    int CalcQuantityRate(CEstItemSet* set, long nodeListId, const KakeCalcParam* job, AmountDelta* sum);
    // Runs kind on every node of job->m_Nodes from entry 0 (whole nodes, no lower-level walk); the
    // views refresh once at the end. sum holds the change of the last node run.
    int ApplyRateCalcToTree(CEstItemSet* set, const KakeCalcParam* job, AmountDelta* sum, int kind);
    int ApplyRateCalcToNodes(CEstItemSet* set, int entry, const KakeCalcParam* job, AmountDelta* sum,
                             int kind, int refresh);
    // The new figures of one line (not stored): kind 3 rounds, other kinds apply the job's formula.
    // Lines whose category does not match are left unchanged.
    int CalcRowRate(CEstItemData* line, const KakeCalcParam* job, int kind);
    // Stores an exact decimal value (text such as "1100.000000") into target with the job's rounding
    // selection (side: the side for automatic rules), then checks the column's overflow.
    void RoundRateResult(std::string_view value, const KakeCalcParam* job, platform::Currency* target,
                         int column, int side);

    // ==== Paste of text lines, copied lines and work types (EstLineEngine_Paste.cpp,
    // ==== EstLineEngine_CopyTree.cpp). ====
    // Paste options: a bit set. The caller sets 0x01..0x20 and 0x400; PasteCopiedRows adds the
    // file-kind bits 0x40..0x200 itself.
    enum PasteOption {
        PasteFlat = 0x01,               // a line with lower levels arrives as a plain line, without them
        PasteClearQuantity = 0x02,      // quantities 0 (and amounts 0 unless typed)
        PasteClearEstimatePrice = 0x04, // Tanka1 and Kingaku1 0
        PasteClearCostPrice = 0x08,     // Tanka2 and Kingaku2 0
        PasteSkipLowerLevels = 0x10,    // lines with lower levels are left out
        PasteInsert = 0x20,             // insert the lines (else overwrite from the position on)
        PasteFromEstimate = 0x40,
        PasteFromMaster = 0x80,
        PasteToEstimate = 0x100,
        PasteToMaster = 0x200,
        PasteInsideWorkType = 0x400, // paste the lines inside the one copied work type
    };
    // The paste-column table, "ParentSuryo" and "PaetTaniFlag" come from these program-wide settings
    // (nullptr: the defaults). The record must outlive the engine or the next call.
    void SetPasteSettings(const settings::ProgramWideSettings* settings) { m_pPasteSettings = settings; }
    // The program setting EstHSBarPos (3 by default), given to the TreeData rows of pasted work types.
    void SetEstHSBarPos(int position) { m_nEstHSBarPos = position; }

    // Every operation below writes inside the caller's transaction (the caller saves an undo step
    // first, rolls back on any exception and requeries). Positions are Order1 values of node upperId;
    // a position beyond the node's lines is reached by appending empty lines first. Overwriting asks
    // EraseForPaste's question; "いいえ" throws CCalcException 4 before anything is written. A cancel in
    // the progress window throws 3, an overflow 0..2, a work type that would stand below level 8 shows
    // "階層が深くなりすぎるので処理できません。" ("編集") and throws 4. The node's ancestors receive the
    // summed change once at the end; range marks of pasted lines are taken off while copying and set
    // again at the end (ReapplyLineMarks), which relinks the ranges and rebuilds their sums.
    //
    // Pastes text (UTF-8): one estimate line per row; rows end in CR LF or LF, text after the last
    // line end is ignored. Fields go to line fields by the paste-column table (PasteColumnTable.h).
    // 0 when the text holds no line end (nothing changed), else 1.
    int PasteTextRows(CEstItemSet* set, long upperId, std::string_view text, long position, int options);
    // Writes one parsed row over the line at position; returns its ListID (0 when there is none).
    // out's amount pair receives the change to carry to the node.
    long PasteTextRow(std::string_view row, CEstItemSet* set, long upperId, long position, LineTotals* out,
                      std::vector<CLineFlagData>* marks, int options);
    // Fills the record from the row's tab-separated fields; numbers are rounded as their column.
    void ParseTextRow(std::string_view row, CEstItemData* line);

    // Pastes what a copy reference names (source file read first, read-only; see PasteSource.h):
    // 1 done, 0 nothing pasted. A reference whose lines the source does not hold shows
    // "貼り付け元のデータが見つからないため、貼り付けできません。"; a source that cannot be opened shows
    // the database's error text; both before anything is written. The byte form is parsed first and
    // a malformed one refused with "クリップボードのデータが正しくないため、貼り付けできません。".
    int PasteCopiedRows(CEstItemSet* target, long upperId, const estdata::CopyReference& block, long position,
                        int options);
    int PasteCopiedRows(CEstItemSet* target, long upperId, std::span<const std::uint8_t> block, long position,
                        int options);
    int PasteCopiedNodes(CEstItemSet* target, long upperId, const estdata::CopyReference& block,
                         const estdata::PasteSource& source, long position, int options);
    int PasteCopiedRange(CEstItemSet* target, long upperId, const estdata::CopyReference& block,
                         const estdata::PasteSource& source, long position, int options);
    // Writes source line sourceListId over the target line at position: the result is the target
    // line's ListID, 0 when the line was left out (PasteSkipLowerLevels) or is unknown. out's amount
    // pair receives the change of this store (for a work type, PasteSubtree adds the rest).
    long PasteRowFromSet(const estdata::PasteSource& source, CEstItemSet* target, long upperId, long position,
                         long sourceListId, LineTotals* out, std::vector<CLineFlagData>* marks, int options);
    // Copies the lines below source node sourceNode into target node newNode, in Order1 order, with
    // their lower levels (all 1: every work type; all 0: only those found by FindCopyEntry). The node
    // line then takes the sum of its lines as unit price (negated for a discount work type); out's
    // amount pair receives the change of that store. Returns 1.
    int PasteSubtree(const estdata::PasteSource& source, CEstItemSet* target, long sourceNode, long newNode,
                     const std::vector<estdata::CopyEntry>* entries, int entryIndex, int all, LineTotals* out,
                     std::vector<CLineFlagData>* marks, int options);
    // Among the siblings of entry entryIndex, the index of the entry with the ListID; -1 when none,
    // when entryIndex is -1 or out of range.
    static int FindCopyEntry(const std::vector<estdata::CopyEntry>* entries, int entryIndex, long listId);
    // Adds the TreeData row of the new work type that is the target's current line, with the print
    // settings of source work type sourceListId.
    void CopyTreeDataRow(const estdata::PasteSource& source, long sourceListId, CEstItemSet* target);
    // Name1 and Name2 of the edit buffer become " " when empty.
    static void FillEmptyNames(CEstItemSet* set);

private:
    // The empty line a new pasted or inserted line stands on: its range link and mark.
    struct NewLineTarget
    {
        long link = -1;
        long mark = 0;
    };
    // The range of a line put at position (an empty line of InsertRows, a pasted or moved line): inside
    // a range it joins it (after a unit-price start or line of a closed range it is a unit-price line).
    // The set may move.
    NewLineTarget insertTarget(CEstItemSet* set, long upperId, long position);
    CEstItemData textLine(std::string_view text, const PasteColumnTable& table, long upperId);
    long pasteTextRow(std::string_view text, const PasteColumnTable& table, CEstItemSet* set, long upperId,
                      long position, LineTotals* out, std::vector<CLineFlagData>* marks, int options);
    void parseTextRow(std::string_view text, const PasteColumnTable& table, CEstItemData* line);
    // A new line put on the empty target line at position: its range link and mark, its place and its
    // figures. The amounts it adds (not yet written, its range end left alone).
    std::pair<platform::Currency, platform::Currency> placeNewLine(CEstItemData* line, CEstItemSet* set,
                                                                   long upperId, long position,
                                                                   const NewLineTarget& target);
    // A text row as a new line stored over the empty target line (not yet written; its change goes
    // to out and to its range end).
    CEstItemData newTextLine(std::string_view text, const PasteColumnTable& table, CEstItemSet* set,
                             long upperId, long position, const NewLineTarget& target, LineTotals* out,
                             int options);
    // Adds the lines (in order, new ListIDs) through the set's keyset; their ListIDs.
    std::vector<long> insertLines(CEstItemSet* set, const std::vector<CEstItemData>& lines);
    // Source line sourceListId as it lands at position of node upperId, before the target line's range
    // link and mark are given to it (its range mark taken off into marks, the options applied; a work
    // type deeper than allowed is refused): nullopt when it is left out (PasteSkipLowerLevels) or
    // unknown.
    std::optional<CEstItemData> copiedLine(const estdata::PasteSource& source, CEstItemSet* target,
                                           long upperId, long position, long sourceListId,
                                           std::vector<CLineFlagData>* marks, int options);
    // A copied line as a new line stored over the empty target line (not yet written; its change goes
    // to out, its range end is left alone: the caller pastes so only where the target has no range).
    CEstItemData newCopiedLine(CEstItemData line, CEstItemSet* set, long upperId, long position,
                               const NewLineTarget& target, LineTotals* out);
    void preparePasteRows(CEstItemSet* set, long upperId, long position, long count, int options);
    // Room for count pasted rows at position whose new lines are inserted at once afterwards; each
    // returns the first position that makes a new line. Inserted: the node's lines from position on
    // move down count (a progress step a row). Written over: the lines there are erased (with the
    // question; refused when too deep), a progress step for each row beyond them.
    long shiftForNewLines(CEstItemSet* set, long upperId, long position, long count);
    long eraseForNewLines(CEstItemSet* set, long upperId, long position, long count);
    void applyFigureOptions(CEstItemData* line, int options) const;
    [[noreturn]] void refuseDepth();
    void startPasteProgress(int count);

    const settings::ProgramWideSettings* m_pPasteSettings = nullptr;
    int m_nEstHSBarPos = 3;
    // ==== end of paste ====

private:
    void deleteLowerLevels(CEstItemSet* set, const std::string& seed, const std::vector<long>& seedParams,
                           long extraWindow);
    // The lines of node upperId in the set's table.
    static long lineCount(CEstItemSet* set, long upperId);
    // Takes the amounts of lines first..last (their marks already off) out of their range ends, and
    // adds to change the resulting change of the node's counted amounts. A line the sums leave out
    // gives nothing, but a unit-price line: its range end sums it. One progress step a line.
    void takeAmountsOut(CEstItemSet* set, long upperId, long first, long last, AmountDelta* change);
    void calcRateFormula(CEstItemData* line, const KakeCalcParam* job, int kind);
    void roundRowValues(CEstItemData* line, const KakeCalcParam* job);
    int applyRateCalc(CEstItemSet* set, long nodeListId, const KakeCalcParam* job, AmountDelta* sum, int kind,
                      int refresh, int depth);
    int applyRateCalcToNodes(CEstItemSet* set, int entry, const KakeCalcParam* job, AmountDelta* sum,
                             int kind, int refresh, int depth);
    void storeRateResult(std::string_view value, const KakeCalcParam* job, int selection,
                         platform::Currency* target, int column, int side);

    // Whether a line's amounts take part in a stored change: counted lines, and the start and lines of
    // a unit-price range, which count through their end line (link: the line's SyokeiListID, looked
    // up in table). The second form asks it of the set's current line.
    static bool amountsMove(platform::db::Database& db, const std::string& table, long lineFlag1,
                            long lineFlag2, long lineFlag3, long link);
    static bool amountsMove(CEstItemSet* set);
    template <typename Row> void calcFigures(Row& row);
    // The totals a work type shows in its tree item and in the change notice, from the unit prices of
    // its line: the sums of its lines ("_Top" holds them as unit price and amount alike). A discount
    // work type's line holds the sums negated; it shows the sums, negated back here. The one place
    // that decides the sign of a work type's total: the tree shows what it is given.
    void workTypeTotals(long lineFlag1, long lineFlag3, const platform::Currency& price1,
                        const platform::Currency& price2, platform::Currency* total1,
                        platform::Currency* total2);
    template <typename Row>
    void recalcLine(Row& row, const platform::Currency& old1, const platform::Currency& old2);
    int storeRow(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, Propagate propagate, int level,
                 bool entry);
    // What a climb met, nearest parent first: each parent's ListID and the totals it took, and
    // whether the chain ended at "_Top". The levels follow from where it ended, so the chain is read
    // once, by the climb itself.
    struct ClimbStep
    {
        long nodeId = 0;
        platform::Currency total1, total2;
    };
    struct ClimbTrace
    {
        std::vector<ClimbStep> steps;
        bool reachedTop = false;
        // The level of the first parent: "_Top" is level 0; -1 when the chain did not reach it.
        int firstLevel() const { return reachedTop ? static_cast<int>(steps.size()) - 1 : -1; }
    };
    // The climb by key (LineRows): stores a line read by key, carries its change to its range ends
    // and on up from its parent; the figures of the change come back in change1/change2.
    void storeKeyed(CEstItemSet* set, estdata::LineRows& rows, estdata::LineRows::Row& row, CEstItemData line,
                    platform::Currency& change1, platform::Currency& change2, ClimbTrace& trace, int depth);
    // storeKeyed up to the climb: a line of a list stored by key as StoreRow(Propagate::RangeEnd)
    // stores it; change1/change2 come back as the change its parent must take.
    void storeKeyedToRangeEnd(CEstItemSet* set, estdata::LineRows& rows, estdata::LineRows::Row& row,
                              CEstItemData line, platform::Currency& change1, platform::Currency& change2);
    void climb(CEstItemSet* set, estdata::LineRows& rows, long upperId, platform::Currency change1,
               platform::Currency change2, ClimbTrace& trace, int depth);
    // Puts the climb's parents and totals in the pending notice, the first parent at `level`.
    void noteClimb(const ClimbTrace& trace, int level);
    void updateRangeEnds(CEstItemSet* set, estdata::LineRows& rows, long endListId,
                         platform::Currency& change1, platform::Currency& change2);
    // The set reads its current line again when a keyed write went to it.
    static void reloadIfWritten(CEstItemSet* set, const estdata::LineRows& rows);
    // Before PropagateToParent(set, node) after a node's lines were read and written by key: the set
    // stands where it stood, which may be the node line itself (the top list's "_Top" comes first in a
    // whole-file set), and PropagateToParent takes a set standing on the node as nothing to carry.
    static void stepOffNodeLine(CEstItemSet* set, long node);
    void beginPendingNotice(CEstItemSet* set, long upperId, int* level);
    // The notice's fields but its level (-1 until known).
    void startPendingNotice();
    void post(const EstUpdateData& notice);
    void repaintIfDetail(long upperId, long order1);
    void stepProgress(bool pollCancel = true);
    // Runs markOne on each line from first to last of a node, summing every line's change into delta.
    int markEachLine(long first, long last, AmountDelta* delta,
                     const std::function<void(long order1, AmountDelta* line)>& markOne);
    // Runs a mark setter or clearer. The outermost one then settles the node when it wrote anything:
    // range links by position (relinkRanges), range ends from their lines (settleRangeEnds), and delta =
    // the change of the node's counted amounts over the whole call. Nested calls (range forms,
    // ClearRowMark) only run.
    int settleMarks(CEstItemSet* set, long upperId, AmountDelta* delta,
                    const std::function<int()>& procedure);
    // Negates the figures a discount mark negates (unit prices, or a typed amount); applied again, it
    // restores them.
    void negateDiscountFigures(CEstItemData* line);
    // The discount figures of a plain line (its unit price, or its typed amount) made positive.
    static void giveBackDiscountFigures(CEstItemData* line);
    // Sets every range end of node upperId to the sum of the lines linked to it, in list order, as a
    // list walk computes it; only ends whose figures change are written. Returns the node's counted
    // amounts afterwards (sides 1 and 2).
    std::pair<platform::Currency, platform::Currency> settleRangeEnds(CEstItemSet* set, long upperId);
    // The counted amounts of node upperId (what a walk over its list totals), read without moving the
    // set.
    static std::pair<platform::Currency, platform::Currency> countedSums(CEstItemSet* set, long upperId);
    // Sets the SyokeiListID of every line of node upperId from the marks and their positions (the rule
    // for ranges and leftover marks in docs/engine.md); returns the number of lines changed.
    int relinkRanges(CEstItemSet* set, long upperId);
    // The rule of relinkRanges: for the lines of one list in list order (Order1, Order2, ListID), each
    // with its ListID and mark (LineFlag1), the SyokeiListID the marks give it (-1: none).
    static std::vector<long> rangeLinks(const std::vector<std::pair<long, long>>& idsAndMarks);
    bool findLine(CEstItemSet* set, long upperId, long order1);
    // The positions first..last of node upperId where a line's LineFlag1 meets `condition` (SQL on
    // LineFlag1), ascending, each once, read at once: every position whose line findLine finds with
    // such a mark is among them.
    static std::vector<long> positionsWhere(CEstItemSet* set, long upperId, long first, long last,
                                            const std::string& condition);
    bool loadLine(CEstItemSet* set, long upperId, long order1, CEstItemData* line);
    int markedNeighbour(CEstItemSet* set, long upperId, long order1, long mark, bool below);
    int nodeDepth(CEstItemSet* set, long listId);
    estdata::ColumnRounding::Report overflowReport();

    estdata::EngineServices m_services;
    const settings::EstSetData* m_pSettings;
    LineTotals m_totals;
    platform::Currency m_unitPriceSum1, m_unitPriceSum2; // unit-price range accumulators
    platform::Currency m_subtotalSum1, m_subtotalSum2;   // sub-subtotal accumulators
    bool m_unitPriceOpen = false; // a list walk has passed a unit-price start that no end has closed yet
    int m_markDepth = 0;          // mark setters running; only the outermost settles the node
    int m_nMessageFlag = 1;
    estdata::EngineView* m_pView = nullptr;
    int m_nViewUpdate = 1;
    estdata::ColumnRounding m_rounding;
    EstUpdateData m_notice;  // node notices (NotifyNodeChanged)
    EstUpdateData m_pending; // filled by the storing operations, posted at the end of the entry call
    LineTotals m_rowRecord;  // the figures RecalcCurrentRow returns
    std::shared_ptr<RecalcMemory> m_recalcMemory; // made by the first run (an incomplete type here)
};
