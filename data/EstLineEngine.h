// CEstLineEngine: the calculation engine of an estimate's lines: column rounding, the calculation of
// one line, carrying a change up the hierarchy to "_Top", change notices and line marks.
#pragma once

#include "data/AmountDelta.h"
#include "data/EngineHost.h"
#include "data/EstUpdateData.h"
#include "data/LineTotals.h"
#include "platform/currency/Currency.h"
#include "platform/currency/Decimal6.h"

#include <string>
#include <string_view>

class CEstItemData;
class CEstItemSet;
struct EstSetData;
struct SysSetData;

// Figures are platform::Currency (ten-thousandths); every rounding is exact decimal (no binary
// floating point, no process-wide rounding mode). Column codes: 5 quantity, 7 unit price, 8 amount.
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
// because the climb finds lines of other nodes. The engine keeps references to its host, view and
// settings; they must outlive it (or the next Attach).
class CEstLineEngine
{
public:
    enum Column { ColumnQuantity = 5, ColumnUnitPrice = 7, ColumnAmount = 8 };

    explicit CEstLineEngine(estdata::EngineHost& host);
    CEstLineEngine(estdata::EngineHost& host, estdata::EngineView* view, const SysSetData* settings);
    CEstLineEngine(const CEstLineEngine&) = delete;
    CEstLineEngine& operator=(const CEstLineEngine&) = delete;

    // The view (nullptr: none) and the file's settings record used by every later calculation.
    // Without settings the defaults of a new estimate apply.
    void Attach(estdata::EngineView* view, const SysSetData* settings);
    estdata::EngineView* GetView() const { return m_pView; }
    const EstSetData& Settings() const;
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
    // side without its own quantity takes the estimate quantity. The set must be in Edit/AddNew.
    int CalcRow(CEstItemSet* set);
    int CalcRowData(CEstItemData* line);

    // ---- Sums up the hierarchy. ----
    // One step of a walk over a list in Order1 order (ClearTotals before the first line): applies the
    // range marks, recalculates and stores the current line, adds it to the running totals. Returns
    // the line's figures (quantity, unit price, new and old amount), valid until the next call.
    const LineTotals* RecalcCurrentRow(CEstItemSet* set, int flags = 1);
    // StoreRowAtLevel with level -1.
    int StoreRow(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, int propagate);
    // Recalculates the line record and stores it over the set's current record (which must be that
    // line); adds the amount change to delta. propagate -1 stores only; 0 also updates the end line
    // of the line's range; 1 also carries the change up every parent to "_Top" and (view update on)
    // posts one change notice with the chain's node ids and totals.
    int StoreRowAtLevel(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, int propagate, int level);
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
    // The notice the last storing operation filled (posted copies go to the host).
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
    // progress step per line. A line that is missing changes nothing (0).
    int SetAnnotationMark(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on);
    int SetAnnotationMarks(CEstItemSet* set, long upperId, long first, long last, AmountDelta* delta, int on);
    int SetSubtotalStart(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on);
    int SetSubtotalEnd(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on, int mode);
    int LinkSubtotalRange(CEstItemSet* set, long upperId, long firstOrder1, long endOrder1, int link);
    int SetUnitPriceStart(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on,
                          int findEnd);
    int SetUnitPriceEnd(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on,
                        int checkMarks);
    int SetDiscountMark(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on);
    int SetDiscountMarks(CEstItemSet* set, long upperId, long first, long last, AmountDelta* delta, int on);
    int ClearRowMark(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int keepRangeLines);
    int ClearRowMarks(CEstItemSet* set, long upperId, long first, long last, AmountDelta* delta,
                      int keepRangeLines);
    int SetPageBreak(CEstItemSet* set, long upperId, long order1, int on);
    int SetPageBreaks(CEstItemSet* set, long upperId, long first, long last, int on);
    int ClearPageBreak(CEstItemSet* set, long upperId, long order1);
    int ClearPageBreaks(CEstItemSet* set, long upperId, long first, long last);

private:
    template <typename Row> void calcFigures(Row& row);
    int storeRow(CEstItemSet* set, CEstItemData* line, AmountDelta* delta, int propagate, int level,
                 bool entry, int depth);
    void beginPendingNotice(CEstItemSet* set, long upperId, int* level);
    void post(const EstUpdateData& notice);
    void repaintIfDetail(long upperId, long order1);
    void stepProgress(bool pollCancel = true);
    bool findLine(CEstItemSet* set, long upperId, long order1);
    bool loadLine(CEstItemSet* set, long upperId, long order1, CEstItemData* line);
    int markedNeighbour(CEstItemSet* set, long upperId, long order1, long mark, bool below);
    int nodeDepth(CEstItemSet* set, long listId);
    int threshold(int mode) const;
    const char* overflowMessage(int column) const;

    estdata::EngineHost& m_host;
    const SysSetData* m_pSettings = nullptr;
    LineTotals m_totals;
    platform::Currency m_unitPriceSum1, m_unitPriceSum2; // unit-price range accumulators
    platform::Currency m_subtotalSum1, m_subtotalSum2;   // sub-subtotal accumulators
    int m_nMessageFlag = 1;
    estdata::EngineView* m_pView = nullptr;
    int m_nViewUpdate = 1;
    EstUpdateData m_notice;  // node notices (NotifyNodeChanged)
    EstUpdateData m_pending; // filled by the storing operations, posted at the end of the entry call
    LineTotals m_rowRecord;  // the figures RecalcCurrentRow returns
};
