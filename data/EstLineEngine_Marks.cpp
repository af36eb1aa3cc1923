// CEstLineEngine: the line-mark lookups and the operations that set and clear marks (annotation,
// sub-subtotal and unit-price ranges, discount, page break) while keeping every sum true.
#include "data/CalcException.h"
#include "data/CurrencyHelpers.h"
#include "data/EngineValues.h"
#include "data/EstItemData.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/LineMarkTable.h"
#include "framework/core/ProgressSink.h"
#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

using estdata::orZero;
using platform::Currency;

namespace {

// Sets and clears line marks in the line list of one node and brings the range ends and the node's
// total back into agreement. A public setter wraps its work in settleMarks, which runs the
// procedure, then relinks the ranges from the positions of the marks, recalculates the range ends
// and reports the change of the counted sum. The setters still write links, prices and deltas
// themselves, and setters called inside another setter leave the settling to the outermost call.
// Lookups by SQL do not move the recordset, while findLine and loadLine do, so code that reads the
// set's fields must run right after them. Page breaks skip all of this because they touch only
// LineFlag2.
constexpr const char* kBadPosition = "設定位置が不正なので設定出来ません。";

// Builds the search text for FindFirst; the square brackets belong to that criteria syntax, unlike
// the plain SQL used elsewhere with bound parameters.
std::string lineCriteria(long upperId, long order1)
{
    return "[UpperID]=" + std::to_string(upperId) + " AND [Order1] = " + std::to_string(order1);
}

// LineFlag1 of the line at order1 of the node, read without moving the set; nothing when missing.
std::optional<long> markAt(CEstItemSet* set, long upperId, long order1)
{
    // Without a database the answer is the same as for a missing line, so callers see one "nothing
    // there" case.
    if (!set->database())
        return std::nullopt;
    auto value =
        set->database()->queryValue("SELECT LineFlag1 FROM " + platform::db::quotedName(set->m_strTableName) +
                                        " WHERE UpperID = ?1 AND Order1 = ?2",
                                    {upperId, order1});
    if (!value)
        return std::nullopt;
    return static_cast<long>(value->toInt64());
}

} // namespace

// ---- Lookups ----

int CEstLineEngine::GetLineFlagAttributes(long lineFlag1, long lineFlag2, long lineFlag3)
{
    // One value outside its range makes the whole result -1. Since -1 has every bit set, a caller
    // must compare with -1 before testing a single attribute bit.
    if (lineFlag1 < 0 || lineFlag1 > 15 || lineFlag2 < 0 || lineFlag2 > 240 || lineFlag3 < 0 ||
        lineFlag3 > 3840)
        return -1;
    // The three flags share one table: LineFlag1 is the index itself, LineFlag2 counts in steps of
    // 16 from entry 15, LineFlag3 in steps of 256 from entry 30. For example 0, 16 and 768 read
    // entries 0, 16 and 33, and the attributes of the three are joined by OR. A zero LineFlag2 or
    // LineFlag3 still reads an entry, 15 or 30.
    return kLineMarks[static_cast<std::size_t>(lineFlag1)].attributes |
           kLineMarks[static_cast<std::size_t>(lineFlag2 / 16 + 15)].attributes |
           kLineMarks[static_cast<std::size_t>(lineFlag3 / 256 + 30)].attributes;
}

// Gives the table index that GetLineFlagAttributes would use for one flag, with kind 1 to 3 naming
// the flag: value 32 of kind 2 gives 17. There is no range check here, so the caller must pass a
// value that fits its kind; another kind gives 0.
int CEstLineEngine::MarkIndexOf(int value, int kind)
{
    switch (kind) {
    case 1:
        return value;
    case 2:
        return value / 16 + 15;
    case 3:
        return value / 256 + 30;
    default:
        return 0;
    }
}

// Splits a packed word into its three 4-bit groups and returns the code of the group asked for; an
// empty group gives 0 and not its base number. With 0x321, kind 1 gives 1 and kind 2 gives 2 + 16
// = 18. Kind 0 joins the codes of all three groups by OR.
int CEstLineEngine::DecodeMarkFlags(int packed, int kind)
{
    const int low = packed & 0xF;
    const int second = (packed >> 4) & 0xF;
    const int third = (packed >> 8) & 0xF;
    const int secondCode = second != 0 ? second + 0x10 : 0;
    switch (kind) {
    case 1:
        return low;
    case 2:
        return secondCode;
    case 3: {
        // The amount-input bits can stand beside the details mark, so they are removed before the
        // code is formed; 0x300 gives 3 + 30 = 33 with or without them. A group holding nothing
        // but those bits counts as empty.
        const int withoutAmountBits = third & ~((kMarkAmountInput1 | kMarkAmountInput2) >> 8);
        return withoutAmountBits != 0 ? withoutAmountBits + 30 : 0;
    }
    case 0:
        return low | secondCode | (third != 0 ? (third | 0x20) : 0);
    default:
        return 0;
    }
}

// Finds the nearest line with the given LineFlag1 strictly below or above order1, so the line
// itself is never the answer. Below takes the smallest later Order1, above the largest earlier
// one.
int CEstLineEngine::markedNeighbour(CEstItemSet* set, long upperId, long order1, long mark, bool below)
{
    if (!set->database())
        return -1;
    const std::string sql = std::string(below ? "SELECT MIN(Order1)" : "SELECT MAX(Order1)") + " FROM " +
                            platform::db::quotedName(set->m_strTableName) +
                            " WHERE UpperID = ?1 AND Order1 " + (below ? ">" : "<") +
                            " ?2 AND LineFlag1 = ?3";
    auto value = set->database()->queryValue(sql, {upperId, order1, mark});
    // MIN and MAX over no rows still return one row holding NULL, so the null test is what turns
    // "no such mark" into -1.
    return value && !value->isNull() ? static_cast<int>(value->toInt64()) : -1;
}

// Both ends are included, and an empty span (last before first) gives 0. The unit-price setters
// use this to leave the list alone when a new range would swallow lines that already carry a mark.
int CEstLineEngine::HasMarkedRows(CEstItemSet* set, long upperId, long firstOrder1, long lastOrder1)
{
    if (!set->database())
        return 0;
    auto value =
        set->database()->queryValue("SELECT COUNT(*) FROM " + platform::db::quotedName(set->m_strTableName) +
                                        " WHERE UpperID = ?1 AND Order1 >= ?2 AND Order1 <= ?3"
                                        " AND LineFlag1 <> 0",
                                    {upperId, firstOrder1, lastOrder1});
    return value && value->toInt64() > 0 ? 1 : 0;
}

// Tells whether a sub-subtotal mark may be placed here: 1 for yes, 0 for no. A missing line
// passes, because the caller's own load then finds nothing. A line inside a unit-price range is
// refused, since it must stay linked to that range's end.
int CEstLineEngine::CheckUnitPricePosition(CEstItemSet* set, long upperId, long order1)
{
    const auto mark = markAt(set, upperId, order1);
    if (!mark)
        return 1;
    if (*mark == kMarkUnitPriceLine)
        return 0;
    // A unit-price start is refused when it runs straight into a range line or end, and also when
    // it is the last line of the node.
    if (*mark == kMarkUnitPriceStart) {
        const auto next = markAt(set, upperId, order1 + 1);
        if (!next || *next == kMarkUnitPriceLine || *next == kMarkUnitPriceEnd)
            return 0;
    }
    // The mirror case: an end is refused when a range line or another end stands directly above
    // it, or when nothing does. At order1 0 there is no line above, so the lookup is skipped.
    if (*mark == kMarkUnitPriceEnd) {
        const auto previous = order1 > 0 ? markAt(set, upperId, order1 - 1) : std::nullopt;
        if (!previous || *previous == kMarkUnitPriceLine || *previous == kMarkUnitPriceEnd)
            return 0;
    }
    return 1;
}

long CEstLineEngine::FindSubtotalEnd(CEstItemSet* set, long upperId, long order1)
{
    const int end = markedNeighbour(set, upperId, order1, kMarkSubtotalEnd, true);
    const int start = markedNeighbour(set, upperId, order1, kMarkSubtotalStart, true);
    return end >= 0 && (start < 0 || start > end) ? end : -1;
}

// Returns the nearest sub-subtotal mark above, which may be an end as well as a start, since a
// chained range begins at the end before it. With both equal to 1 the result is -1 unless a start
// and an end both exist above.
long CEstLineEngine::FindSubtotalStart(CEstItemSet* set, long upperId, long order1, int both)
{
    long start = -1;
    long end = -1;
    const long nearest = FindPrevSubtotalMark(set, upperId, order1, &start, &end);
    if (both == 1 && (start < 0 || end < 0))
        return -1;
    return nearest;
}

long CEstLineEngine::FindPrevSubtotalMark(CEstItemSet* set, long upperId, long order1, long* start, long* end)
{
    *start = markedNeighbour(set, upperId, order1, kMarkSubtotalStart, false);
    *end = markedNeighbour(set, upperId, order1, kMarkSubtotalEnd, false);
    // An absent mark is -1, so the larger value is the nearer mark, or -1 when there is neither.
    // Callers also use the two separate positions.
    return std::max(*start, *end);
}

// Follows the same rule as FindSubtotalEnd, for unit-price marks: an end lying behind another
// start is not this line's end.
long CEstLineEngine::FindUnitPriceEnd(CEstItemSet* set, long upperId, long order1)
{
    const int end = markedNeighbour(set, upperId, order1, kMarkUnitPriceEnd, true);
    const int start = markedNeighbour(set, upperId, order1, kMarkUnitPriceStart, true);
    return end >= 0 && (start < 0 || start > end) ? end : -1;
}

// A range is open at this line only if its start is nearer than the last end above. A start at 4
// with an end at 2 gives 4; with the end at 5 that range is already closed and the result is -1.
long CEstLineEngine::FindUnitPriceStart(CEstItemSet* set, long upperId, long order1)
{
    const int start = markedNeighbour(set, upperId, order1, kMarkUnitPriceStart, false);
    const int end = markedNeighbour(set, upperId, order1, kMarkUnitPriceEnd, false);
    return start >= 0 && start > end ? start : -1;
}

// ---- Helpers ----

void CEstLineEngine::stepProgress(bool pollCancel)
{
    framework::ProgressSink* progress = m_services.progress.progress();
    if (!progress)
        return;
    progress->step();
    if (pollCancel && progress->isCancelled())
        throw CCalcException(CCalcException::Cancelled);
}

// Moves the set to the line, and callers read or edit the set's fields straight afterwards. Any
// other findLine or loadLine in between would put them on a different line.
bool CEstLineEngine::findLine(CEstItemSet* set, long upperId, long order1)
{
    return set->FindFirst(lineCriteria(upperId, order1));
}

// Returns the positions in ascending order without repeats, which ClearRowMarks needs for its
// binary search. The condition becomes part of the SQL text, so it has to be a fixed SQL
// expression; the node and the limits are bound as parameters.
std::vector<long> CEstLineEngine::positionsWhere(CEstItemSet* set, long upperId, long first, long last,
                                                 const std::string& condition)
{
    std::vector<long> positions;
    auto statement = set->database()->cached(
        "SELECT DISTINCT Order1 FROM " + platform::db::quotedName(set->m_strTableName) +
        " WHERE UpperID = ?1 AND Order1 >= ?2 AND Order1 <= ?3 AND (" + condition + ") ORDER BY Order1");
    statement->bindAll({platform::db::Value(static_cast<std::int64_t>(upperId)),
                        platform::db::Value(static_cast<std::int64_t>(first)),
                        platform::db::Value(static_cast<std::int64_t>(last))});
    while (statement->step())
        positions.push_back(static_cast<long>(statement->columnInt64(0)));
    return positions;
}

// Copies the line into a separate object and leaves the set standing on it, so that a following
// store writes to this record. When the line is missing, the object is not filled.
bool CEstLineEngine::loadLine(CEstItemSet* set, long upperId, long order1, CEstItemData* line)
{
    if (!findLine(set, upperId, order1))
        return false;
    line->LoadFromSet(set);
    return true;
}

// Runs markOne for each position and adds up the changes. Every line gets its own AmountDelta
// because the setters clear the one they are given; sharing one would keep the last line's change
// alone. The result is 1 even if no line was found, and settleMarks notices by the change counter
// that nothing was written.
int CEstLineEngine::markEachLine(long first, long last, AmountDelta* delta,
                                 const std::function<void(long order1, AmountDelta* line)>& markOne)
{
    delta->Clear();
    for (long order1 = first; order1 <= last; ++order1) {
        AmountDelta line;
        markOne(order1, &line);
        delta->Add(line);
        stepProgress();
    }
    return 1;
}

// ---- Settling a node after a mark command ----

std::pair<Currency, Currency> CEstLineEngine::countedSums(CEstItemSet* set, long upperId)
{
    std::pair<Currency, Currency> sums;
    auto statement =
        set->database()->prepare("SELECT LineFlag1, LineFlag2, LineFlag3, Kingaku1, Kingaku2 FROM " +
                                 platform::db::quotedName(set->m_strTableName) + " WHERE UpperID = ?1");
    statement.bindAll({platform::db::Value(static_cast<std::int64_t>(upperId))});
    while (statement.step()) {
        const int attributes = CEstLineEngine::GetLineFlagAttributes(
            static_cast<long>(statement.columnInt64(0)), static_cast<long>(statement.columnInt64(1)),
            static_cast<long>(statement.columnInt64(2)));
        if (attributes != -1 && (attributes & kMarkNotCounted))
            continue;
        if (!statement.isNull(3))
            sums.first += Currency::fromUnits(statement.columnInt64(3));
        if (!statement.isNull(4))
            sums.second += Currency::fromUnits(statement.columnInt64(4));
    }
    statement.reset();
    return sums;
}

// Frames every mark command: it notes the counted sums, runs the procedure and, if something was
// written, relinks the node, recalculates its range ends and replaces the delta with the true
// difference. Deltas computed inside the procedure therefore matter only to nested steps.
int CEstLineEngine::settleMarks(CEstItemSet* set, long upperId, AmountDelta* delta,
                                const std::function<int()>& procedure)
{
    // A setter called from another setter runs bare. Settling there would recalculate the whole
    // node for every line and work on ranges the outer command has only half changed.
    if (m_markDepth > 0 || !set->database())
        return procedure();
    // Must be read before the procedure runs, as afterwards the old total can no longer be derived
    // from the lines.
    const auto [before1, before2] = countedSums(set, upperId);
    // Comparing this counter later shows whether any row was written, which the result alone does
    // not: a setter may return 1 without having changed a line.
    const std::uint64_t writes = set->database()->changeCounter();
    // Raises the nesting depth for as long as the object lives. The destructor lowers it again
    // even when a cancel throws out of the procedure; otherwise later commands would count as
    // nested and never settle.
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        // A copy would lower the counter a second time when it is destroyed.
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    };
    int result = 0;
    {
        Depth nested(m_markDepth);
        result = procedure();
    }
    // A refusal, a missing line or nothing to clear: the node is as it was.
    if (result == 0 || set->database()->changeCounter() == writes)
        return result;

    // The procedure decided the marks; the figures are what a recalculation of the node gives, so a
    // leftover mark can never leave a range end or the node total off.
    relinkRanges(set, upperId);
    const auto after = settleRangeEnds(set, upperId);
    // The total after minus the total before: with 1000 counted before and 700 now, the caller
    // gets -300 to pass on to the node's parents.
    delta->Clear();
    delta->m_change1 = after.first - before1;
    delta->m_change2 = after.second - before2;
    return result;
}

// Recalculates the range ends of the node in one pass from top to bottom and returns the node's
// counted amounts. It trusts the stored links, so relinkRanges has to run before it. Ends whose
// figures already match are not written.
std::pair<Currency, Currency> CEstLineEngine::settleRangeEnds(CEstItemSet* set, long upperId)
{
    // A snapshot of one line with what the pass needs. The amounts are replaced when an end is
    // recalculated, so that lines further down and the total use the new figure.
    struct Line
    {
        long id;
        long order1;
        long mark;
        int attributes;
        long link;
        Currency amount1, amount2;
    };
    std::vector<Line> lines;
    // Leads from a link, which is a ListID, to the position of its end in the list above.
    std::map<long, std::size_t> byId;
    {
        auto statement = set->database()->prepare(
            "SELECT ListID, Order1, LineFlag1, LineFlag2, LineFlag3, SyokeiListID, Kingaku1, Kingaku2 FROM " +
            platform::db::quotedName(set->m_strTableName) +
            " WHERE UpperID = ?1 ORDER BY Order1, Order2, ListID");
        // Ties in Order1 are ordered by Order2 and ListID, as in relinkRanges, so both passes see
        // the same sequence of lines.
        statement.bindAll({platform::db::Value(static_cast<std::int64_t>(upperId))});
        const auto money = [&](int c) {
            return statement.isNull(c) ? Currency() : Currency::fromUnits(statement.columnInt64(c));
        };
        while (statement.step()) {
            const long mark = static_cast<long>(statement.columnInt64(2));
            byId[static_cast<long>(statement.columnInt64(0))] = lines.size();
            lines.push_back({static_cast<long>(statement.columnInt64(0)),
                             static_cast<long>(statement.columnInt64(1)), mark,
                             GetLineFlagAttributes(mark, static_cast<long>(statement.columnInt64(3)),
                                                   static_cast<long>(statement.columnInt64(4))),
                             statement.isNull(5) ? -1 : static_cast<long>(statement.columnInt64(5)), money(6),
                             money(7)});
        }
        statement.reset();
    }

    // In list order every line above an end is final when the end is reached: a range's lines (and an
    // earlier end of a chain) lie above its end. The sums are what a list walk adds up (the links follow
    // the marks by position, relinkRanges).
    std::map<long, std::pair<Currency, Currency>> sums; // by the ListID of the end
    std::pair<Currency, Currency> total;                // the node's counted amounts
    for (Line& line : lines) {
        if (line.mark == kMarkUnitPriceEnd || line.mark == kMarkSubtotalEnd) {
            // An end to which no line has added anything gets an entry of zero here, which resets
            // an empty range to zero.
            const auto sum = sums[line.id];
            CEstItemData end;
            if (loadLine(set, upperId, line.order1, &end)) {
                const CEstItemData was = end;
                // A unit-price end takes the sum as its price and gets its amount from its
                // quantity: lines of 100 and 200 with quantity 3 give price 300 and amount 900. A
                // sub-subtotal end takes the sum as the amount itself, here 300.
                if (line.mark == kMarkUnitPriceEnd) {
                    RoundValue(&end.m_Tanka1, sum.first, ColumnUnitPrice);
                    RoundValue(&end.m_Tanka2, sum.second, ColumnUnitPrice);
                } else {
                    RoundValue(&end.m_Kingaku1, sum.first, ColumnAmount);
                    RoundValue(&end.m_Kingaku2, sum.second, ColumnAmount);
                }
                CalcRowData(&end);
                // Writing only on a real difference saves a store and a repaint for every end that
                // was already right.
                if (end.m_Suryo1 != was.m_Suryo1 || end.m_Suryo2 != was.m_Suryo2 ||
                    end.m_Tanka1 != was.m_Tanka1 || end.m_Tanka2 != was.m_Tanka2 ||
                    end.m_Kingaku1 != was.m_Kingaku1 || end.m_Kingaku2 != was.m_Kingaku2) {
                    set->Edit();
                    end.StoreToSet(set);
                    UpdateRecordset(set, 0);
                    repaintIfDetail(upperId, line.order1);
                }
                // The new amounts go back into the snapshot before the line is added to the total
                // or passed to a later end, so a chain adds up within this single pass.
                line.amount1 = orZero(end.m_Kingaku1);
                line.amount2 = orZero(end.m_Kingaku2);
            }
        }
        const bool counted = line.attributes == -1 || !(line.attributes & kMarkNotCounted);
        if (counted) {
            total.first += line.amount1;
            total.second += line.amount2;
        }
        // A link of -1, or one to a line outside this node, finds no entry, and the line then adds
        // to the total alone.
        const auto target = byId.find(line.link);
        if (target == byId.end())
            continue;
        const long endMark = lines[target->second].mark;
        const bool unitPriceMember = line.mark == kMarkUnitPriceStart || line.mark == kMarkUnitPriceLine;
        // A unit-price end collects its start and range lines although they are left out of the
        // node's total. A sub-subtotal end collects counted lines and also earlier sub-subtotal
        // ends, which hand their sum down the chain: an end of 300 followed by a line of 200 makes
        // the next end 500.
        const bool adds = endMark == kMarkUnitPriceEnd
                              ? unitPriceMember
                              : endMark == kMarkSubtotalEnd && (counted || line.mark == kMarkSubtotalEnd);
        if (adds) {
            sums[line.link].first += line.amount1;
            sums[line.link].second += line.amount2;
        }
    }
    return total;
}

// Works out, from the marks alone, the ListID each line should link to, or -1 for none; the input
// must be in list order. For ids 10 to 15 marked plain, start, plain, end, plain, end the result
// is -1, 13, 13, 15, 15, -1. It reads and writes no data itself.
std::vector<long> CEstLineEngine::rangeLinks(const std::vector<std::pair<long, long>>& idsAndMarks)
{
    const std::size_t n = idsAndMarks.size();
    const auto id = [&](std::size_t i) { return idsAndMarks[i].first; };
    const auto mark = [&](std::size_t i) { return idsAndMarks[i].second; };
    std::vector<long> want(n, -1);

    // Sub-subtotal ranges: from the first start of the list on, a line belongs to the next end below
    // it, unless a start comes first; an end passes its sum on to the next end in the same way.
    // Before the first start nothing is linked: an end there is empty.
    std::vector<bool> open(n, false);
    // A line counts as open from the first start on and stays so to the end of the list, also
    // behind an end, which is what lets ranges chain.
    for (std::size_t i = 0, seen = 0; i < n; ++i) {
        seen = seen || mark(i) == kMarkSubtotalStart;
        open[i] = seen != 0;
    }
    long nextEnd = -1;
    // Walking upwards, nextEnd holds the end that lines above would belong to. The link is set
    // before the mark is looked at, so an end links to the later end and not to itself, and a
    // start still belongs to its own range while the lines above it do not.
    for (std::size_t i = n; i-- > 0;) {
        want[i] = open[i] ? nextEnd : -1;
        if (mark(i) == kMarkSubtotalEnd)
            nextEnd = id(i);
        else if (mark(i) == kMarkSubtotalStart)
            nextEnd = -1;
    }

    // Unit-price ranges: a start and the next end below it with no other start or end between (what
    // FindUnitPriceEnd and FindUnitPriceStart find). The start and the unit-price lines between
    // belong to the end; other lines between keep their sub-subtotal link. A start without an end
    // keeps the link of its place; a unit-price line outside a range is linked to nothing.
    std::size_t start = n;
    for (std::size_t i = 0; i < n; ++i) {
        // Clears the sub-subtotal link first; if an end follows further down, the loop below sets
        // the right link afterwards.
        if (mark(i) == kMarkUnitPriceLine)
            want[i] = -1;
        if (mark(i) == kMarkUnitPriceStart) {
            start = i;
        } else if (mark(i) == kMarkUnitPriceEnd) {
            if (start < n) {
                for (std::size_t j = start; j < i; ++j)
                    if (j == start || mark(j) == kMarkUnitPriceLine)
                        want[j] = id(i);
            }
            // Closes the range, so a second end without a start of its own takes no lines.
            start = n;
        }
    }
    return want;
}

// Stores the links that rangeLinks asks for and returns how many lines changed. This corrects
// links that the setters or earlier commands left pointing elsewhere.
int CEstLineEngine::relinkRanges(CEstItemSet* set, long upperId)
{
    if (!set->database())
        return 0;
    platform::db::Database& db = *set->database();
    const std::string table = platform::db::quotedName(set->m_strTableName);
    struct Line
    {
        long id;
        long mark;
        long link;
    };
    // All lines are read and the statement is reset before the first update, so the query does not
    // run over rows that are being changed.
    std::vector<Line> lines;
    {
        auto statement = db.prepare("SELECT ListID, LineFlag1, SyokeiListID FROM " + table +
                                    " WHERE UpperID = ?1 ORDER BY Order1, Order2, ListID");
        statement.bindAll({platform::db::Value(static_cast<std::int64_t>(upperId))});
        while (statement.step())
            lines.push_back({static_cast<long>(statement.columnInt64(0)),
                             static_cast<long>(statement.columnInt64(1)),
                             statement.isNull(2) ? -1 : static_cast<long>(statement.columnInt64(2))});
        statement.reset();
    }
    std::vector<std::pair<long, long>> idsAndMarks;
    idsAndMarks.reserve(lines.size());
    for (const Line& line : lines)
        idsAndMarks.emplace_back(line.id, line.mark);
    const std::vector<long> want = rangeLinks(idsAndMarks);
    const std::size_t n = lines.size();

    int changed = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Lines already linked as wanted are skipped, so an orderly node causes no writes at all.
        if (lines[i].link == want[i])
            continue;
        db.execute("UPDATE " + table + " SET SyokeiListID = ?1 WHERE ListID = ?2",
                   {platform::db::Value(static_cast<std::int64_t>(want[i])),
                    platform::db::Value(static_cast<std::int64_t>(lines[i].id))});
        ++changed;
    }
    // The updates above go straight to the database and not through the recordset, so the host has
    // to be told separately that the file has changed.
    if (changed)
        set->host().markModified(set->GetDefaultDBName());
    return changed;
}

// ---- Annotation and discount ----

int CEstLineEngine::SetAnnotationMark(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on)
{
    return settleMarks(set, upperId, delta, [&] {
        delta->Clear();
        CEstItemData line;
        if (!loadLine(set, upperId, order1, &line))
            return 0;
        line.m_LineFlag1 = on ? kMarkAnnotation : 0;
        StoreRow(set, &line, delta, Propagate::RangeEnd);
        return 1;
    });
}

// The outer settleMarks covers the whole span, so the node is settled once and not once per line.
int CEstLineEngine::SetAnnotationMarks(CEstItemSet* set, long upperId, long first, long last,
                                       AmountDelta* delta, int on)
{
    return settleMarks(set, upperId, delta, [&] {
        return markEachLine(first, last, delta,
                            [&](long o, AmountDelta* d) { SetAnnotationMark(set, upperId, o, d, on); });
    });
}

// Turns the sign of the figure that the line's amount rests on: the typed amount where amount
// input is set, otherwise the price, and for a work type always the price. Sides 1 and 2 are
// judged separately. Two calls give the old sign back, so it has to be used once for each change
// of state.
void CEstLineEngine::negateDiscountFigures(CEstItemData* line)
{
    const Currency minusOne = Currency::fromWhole(-1);
    const int priceColumn = HasDetails(line->m_LineFlag3) ? ColumnWorkTypePrice : ColumnUnitPrice;
    if (!(line->m_LineFlag3 & kMarkAmountInput1) || HasDetails(line->m_LineFlag3))
        MultiplyValues(line->m_Tanka1, minusOne, &line->m_Tanka1, priceColumn);
    else
        MultiplyValues(line->m_Kingaku1, minusOne, &line->m_Kingaku1, ColumnAmount);
    if (!(line->m_LineFlag3 & kMarkAmountInput2) || HasDetails(line->m_LineFlag3))
        MultiplyValues(line->m_Tanka2, minusOne, &line->m_Tanka2, priceColumn);
    else
        MultiplyValues(line->m_Kingaku2, minusOne, &line->m_Kingaku2, ColumnAmount);
}

// Makes the figure in use positive and leaves a positive one alone, so -500 and 500 both end as
// 500. Unlike negateDiscountFigures, repeating it changes nothing.
void CEstLineEngine::giveBackDiscountFigures(CEstItemData* line)
{
    const auto giveBack = [](Currency& figure) {
        if (CurrencySign(figure) < 0)
            figure = -figure;
    };
    giveBack((line->m_LineFlag3 & kMarkAmountInput1) ? line->m_Kingaku1 : line->m_Tanka1);
    giveBack((line->m_LineFlag3 & kMarkAmountInput2) ? line->m_Kingaku2 : line->m_Tanka2);
}

// Sets or clears the discount mark and adjusts the sign before the store, so that mark and figures
// are written together. A missing line returns 0 and nothing is settled.
int CEstLineEngine::SetDiscountMark(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on)
{
    return settleMarks(set, upperId, delta, [&] {
        delta->Clear();
        CEstItemData line;
        if (!loadLine(set, upperId, order1, &line))
            return 0;
        if (HasDetails(line.m_LineFlag3)) {
            // A work type's line holds the sum of its list negated while it is marked: setting and
            // clearing both negate.
            negateDiscountFigures(&line);
        } else if (!on) {
            // A plain discount line is never positive (the store makes it so when it is marked);
            // cleared, it counts its figure as an ordinary line again: positive.
            giveBackDiscountFigures(&line);
        }
        line.m_LineFlag1 = on ? kMarkDiscount : 0;
        StoreRow(set, &line, delta, Propagate::RangeEnd);
        repaintIfDetail(upperId, order1);
        return 1;
    });
}

int CEstLineEngine::SetDiscountMarks(CEstItemSet* set, long upperId, long first, long last,
                                     AmountDelta* delta, int on)
{
    return settleMarks(set, upperId, delta, [&] {
        return markEachLine(first, last, delta,
                            [&](long o, AmountDelta* d) { SetDiscountMark(set, upperId, o, d, on); });
    });
}

// ---- Sub-subtotal ranges ----

int CEstLineEngine::SetSubtotalStart(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on)
{
    return settleMarks(set, upperId, delta, [&] {
        delta->Clear();
        if (!CheckUnitPricePosition(set, upperId, order1)) {
            m_services.prompter.MessageBox(kBadPosition, {}, framework::MB_ICONERROR);
            return 0;
        }
        CEstItemData line;
        if (!loadLine(set, upperId, order1, &line))
            return 0;
        line.m_LineFlag1 = on ? kMarkSubtotalStart : 0;
        StoreRow(set, &line, delta, Propagate::RangeEnd);

        const long end = FindSubtotalEnd(set, upperId, order1);
        // A start without an end below is stored as a mark only; there is no range to link yet.
        if (end < 0)
            return 1;
        const long start = FindSubtotalStart(set, upperId, order1, 0);
        if (on) {
            // The lines above now lie before a start and must no longer feed the end below it, so
            // their links are removed before the new range is linked.
            if (start >= 0)
                LinkSubtotalRange(set, upperId, start, order1, 0);
            LinkSubtotalRange(set, upperId, order1, end, 1);
        } else if (start >= 0) {
            // With the start gone, the lines join the range that begins at the mark above. Without
            // such a mark, the branch below unlinks them, because lines before the first start
            // belong to no end.
            LinkSubtotalRange(set, upperId, start, end, 1);
        } else {
            LinkSubtotalRange(set, upperId, order1, end, 0);
        }
        return 1;
    });
}

// Places or removes an end. With mode 1 a real start must exist somewhere above, otherwise any
// sub-subtotal mark above will do. Without one, the mark is stored and the end stays at zero.
int CEstLineEngine::SetSubtotalEnd(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on,
                                   int mode)
{
    return settleMarks(set, upperId, delta, [&] {
        delta->Clear();
        if (!CheckUnitPricePosition(set, upperId, order1)) {
            m_services.prompter.MessageBox(kBadPosition, {}, framework::MB_ICONERROR);
            return 0;
        }
        CEstItemData line;
        if (!loadLine(set, upperId, order1, &line))
            return 0;
        if (on) {
            // The end shows nothing but a sum, so the line's own quantity and price would be
            // misleading and are emptied.
            line.m_LineFlag1 = kMarkSubtotalEnd;
            line.m_Suryo1 = line.m_Suryo2 = Currency();
            line.m_Tanka1 = line.m_Tanka2 = Currency();
        } else {
            line.m_LineFlag1 = 0;
        }
        // The amount is emptied in both directions: a new end gets its sum from LinkSubtotalRange,
        // and a cleared one must not leave its old sum behind as an ordinary amount.
        line.m_Kingaku1 = line.m_Kingaku2 = Currency();
        StoreRow(set, &line, delta, Propagate::RangeEnd);

        long first = -1;
        if (mode == 1) {
            long start = -1;
            long end = -1;
            // The start is only a condition here; the range itself begins at the nearer mark,
            // which may be an earlier end whose sum is carried on.
            first = FindPrevSubtotalMark(set, upperId, order1, &start, &end);
            if (start < 0)
                return 1;
        } else {
            first = FindSubtotalStart(set, upperId, order1, 0);
            if (first < 0)
                return 1;
        }
        if (on) {
            // When an end is cleared, its link tells whether it fed a later end. If so, its lines
            // are handed to that end, otherwise they are unlinked.
            LinkSubtotalRange(set, upperId, first, order1, 1);
        } else if (line.m_SyokeiListID != -1) {
            const long enclosingEnd = FindSubtotalEnd(set, upperId, order1);
            if (enclosingEnd >= 0)
                LinkSubtotalRange(set, upperId, first, enclosingEnd, 1);
        } else {
            LinkSubtotalRange(set, upperId, first, order1, 0);
        }
        return 1;
    });
}

// Links the lines from firstOrder1 up to but not including endOrder1 to the end line, or unlinks
// them with link 0, then goes on to the next end of the chain. Each end's amount is rewritten from
// the lines just walked, and unlinking leaves it at zero.
int CEstLineEngine::LinkSubtotalRange(CEstItemSet* set, long upperId, long firstOrder1, long endOrder1,
                                      int link)
{
    // Ranges chain forward only (each step starts at a later end), so this loop ends.
    while (firstOrder1 < endOrder1) {
        if (!findLine(set, upperId, endOrder1))
            return 1;
        const long endId = set->m_ListID;
        // The loop moves the set from line to line, so the place of the end is kept in order to
        // return to it.
        const auto endBookmark = set->GetBookmark();
        Currency sum1;
        Currency sum2;
        for (long order1 = firstOrder1; order1 < endOrder1; ++order1) {
            if (!findLine(set, upperId, order1))
                continue;
            set->Edit();
            // Members of a unit-price range keep their link to that range's end, which alone
            // carries their sum into the sub-subtotal.
            const bool inUnitPriceRange =
                set->m_LineFlag1 == kMarkUnitPriceStart || set->m_LineFlag1 == kMarkUnitPriceLine;
            if (!inUnitPriceRange)
                set->m_SyokeiListID = link ? endId : -1;
            const int attributes =
                GetLineFlagAttributes(set->m_LineFlag1, set->m_LineFlag2, set->m_LineFlag3);
            // An earlier sub-subtotal end is added even if its mark keeps it out of the node's
            // total, since it holds the sum of the chain so far.
            if (link && (!(attributes & kMarkNotCounted) || set->m_LineFlag1 == kMarkSubtotalEnd)) {
                sum1 += orZero(set->m_Kingaku1);
                sum2 += orZero(set->m_Kingaku2);
            }
            UpdateRecordset(set, 0);
            stepProgress(false);
        }
        set->SetBookmark(endBookmark);
        // The limit may also be a line that is just becoming a start (see SetSubtotalStart); its
        // own amount must not be overwritten.
        if (set->m_LineFlag1 == kMarkSubtotalEnd) {
            set->Edit();
            set->m_Kingaku1 = sum1;
            set->m_Kingaku2 = sum2;
            UpdateRecordset(set, 0);
        }

        long next = -1;
        if (link) {
            next = FindSubtotalEnd(set, upperId, endOrder1);
        } else {
            // When unlinking, the chain is followed by the link stored in the end, which must be
            // read before it is set to -1.
            const long nextId = set->m_SyokeiListID;
            set->Edit();
            set->m_SyokeiListID = -1;
            UpdateRecordset(set, 0);
            if (nextId != -1 && set->FindFirst("[UpperID]=" + std::to_string(upperId) +
                                               " AND [ListID] = " + std::to_string(nextId)))
                next = set->m_Order1;
        }
        // Stops when there is no further end (-1) or when a link points upwards or to the same
        // line; otherwise the walk could go round for ever.
        if (next <= endOrder1)
            return 1;
        // The end just finished becomes the first line of the next step, which is how its sum
        // enters the following end.
        firstOrder1 = endOrder1;
        endOrder1 = next;
    }
    return 1;
}

// ---- Unit-price ranges ----

int CEstLineEngine::SetUnitPriceStart(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on,
                                      int findEnd)
{
    return settleMarks(set, upperId, delta, [&] {
        delta->Clear();
        long endOrder1 = order1;
        long endId = -1;
        // The link of the end line itself, that is, the sub-subtotal around the range. Freed lines
        // take it over, as they now count there directly.
        long endRangeEnd = -1;
        if (findEnd == 1) {
            const long end = FindUnitPriceEnd(set, upperId, order1);
            if (end >= 0 && findLine(set, upperId, end)) {
                endOrder1 = end;
                endId = set->m_ListID;
                endRangeEnd = set->m_SyokeiListID;
            }
        }
        // No end was found, so the loop covers the start line alone and that line has to report
        // its own change.
        const bool lone = endOrder1 == order1;
        if (lone && findLine(set, upperId, order1))
            endRangeEnd = set->m_SyokeiListID;
        // Lines already marked would lose their mark inside the range, so nothing is changed; the
        // result is still 1 and settleMarks sees that no row was written.
        if (on && findEnd == 1 && HasMarkedRows(set, upperId, order1, endOrder1 - 1))
            return 1;

        Currency sum1;
        Currency sum2;
        for (long current = order1; current <= endOrder1; ++current) {
            CEstItemData line;
            if (!loadLine(set, upperId, current, &line))
                continue;
            const bool rangeLine = current < endOrder1 || lone;
            if (on && rangeLine) {
                sum1 += orZero(line.m_Kingaku1);
                sum2 += orZero(line.m_Kingaku2);
                line.m_LineFlag1 = current == order1 ? kMarkUnitPriceStart : kMarkUnitPriceLine;
                if (!lone)
                    line.m_SyokeiListID = endId;
                AmountDelta stored;
                StoreRow(set, &line, &stored, Propagate::StoreOnly);
                // The marked line no longer counts by itself, so its amount leaves the sums until
                // an end takes it in again.
                if (lone) {
                    delta->m_change1 -= sum1;
                    delta->m_change2 -= sum2;
                    UpdateRangeEndRow(set, line.m_SyokeiListID, delta->m_change1, delta->m_change2);
                }
            } else if (on) {
                line.m_Tanka1 = sum1;
                line.m_Tanka2 = sum2;
                line.m_Kingaku1 = line.m_Kingaku2 = Currency();
                // The store fills the delta with the end's own change, and the amounts that now
                // count through the end are then taken off. Lines of 100 and 200 with an end of
                // quantity 3 that held 0 before: 900 - 300 = 600.
                delta->Clear();
                StoreRow(set, &line, delta, Propagate::StoreOnly);
                delta->m_change1 -= sum1;
                delta->m_change2 -= sum2;
                UpdateRangeEndRow(set, line.m_SyokeiListID, delta->m_change1, delta->m_change2);
            } else if (rangeLine) {
                // Lines between that are not part of the range keep their marks.
                if (line.m_LineFlag1 == kMarkUnitPriceStart || line.m_LineFlag1 == kMarkUnitPriceLine)
                    line.m_LineFlag1 = 0;
                line.m_SyokeiListID = endRangeEnd;
                sum1 += orZero(line.m_Kingaku1);
                sum2 += orZero(line.m_Kingaku2);
                AmountDelta stored;
                StoreRow(set, &line, &stored, Propagate::RangeEnd);
                if (lone) {
                    delta->m_change1 += sum1;
                    delta->m_change2 += sum2;
                    UpdateRangeEndRow(set, line.m_SyokeiListID, delta->m_change1, delta->m_change2);
                }
            } else {
                line.m_Tanka1 = line.m_Tanka2 = Currency();
                line.m_Kingaku1 = line.m_Kingaku2 = Currency();
                delta->Clear();
                StoreRow(set, &line, delta, Propagate::StoreOnly);
                // The reverse of setting: the end's amount has gone out through the store, and the
                // lines count by themselves again.
                delta->m_change1 += sum1;
                delta->m_change2 += sum2;
                UpdateRangeEndRow(set, line.m_SyokeiListID, delta->m_change1, delta->m_change2);
            }
            repaintIfDetail(upperId, current);
            stepProgress();
        }
        return 1;
    });
}

// Sets or clears a unit-price end and walks the range from its start down to this line. Setting
// marks the lines between, links them here and makes their sum the end's price. Clearing frees
// them but leaves the start marked.
int CEstLineEngine::SetUnitPriceEnd(CEstItemSet* set, long upperId, long order1, AmountDelta* delta, int on,
                                    int checkMarks)
{
    return settleMarks(set, upperId, delta, [&] {
        delta->Clear();
        if (!findLine(set, upperId, order1))
            return 0;
        const long endId = set->m_ListID;
        // Read before anything is stored: on clearing, the lines and the former end go back to the
        // sub-subtotal that enclosed the range.
        const long formerRangeEnd = set->m_SyokeiListID;
        long start = FindUnitPriceStart(set, upperId, order1);
        const bool hasStart = start >= 0;
        // Without a start the loop handles just this one line, which becomes or stops being an end
        // with an empty range.
        if (!hasStart)
            start = order1;
        // The check begins below the start, whose own mark is expected; any other mark up to and
        // including this line leaves everything as it is.
        if (on && checkMarks == 1 && HasMarkedRows(set, upperId, hasStart ? start + 1 : order1, order1))
            return 1;

        Currency all1, all2;     // A: every line of the range, the start included
        Currency after1, after2; // B: the lines after the start
        for (long current = start; current <= order1; ++current) {
            CEstItemData line;
            if (!loadLine(set, upperId, current, &line))
                continue;
            if (current < order1) {
                if (current > start) {
                    // A discount work type taken into the range loses its mark and gets its sign back
                    // (its line would otherwise hold a negated sum without the mark that says so). A
                    // plain discount line keeps its figures: its negative price is what the range adds.
                    if (on && line.m_LineFlag1 == kMarkDiscount && HasDetails(line.m_LineFlag3))
                        negateDiscountFigures(&line);
                    if (on)
                        line.m_LineFlag1 = kMarkUnitPriceLine;
                    else if (line.m_LineFlag1 == kMarkUnitPriceLine) // other marks are not the range's
                        line.m_LineFlag1 = 0;
                    after1 += orZero(line.m_Kingaku1);
                    after2 += orZero(line.m_Kingaku2);
                }
                AmountDelta stored;
                if (on) {
                    all1 += orZero(line.m_Kingaku1);
                    all2 += orZero(line.m_Kingaku2);
                    line.m_SyokeiListID = endId;
                    StoreRow(set, &line, &stored, Propagate::StoreOnly);
                } else {
                    // The start is relinked here too, but it keeps its mark and is not in the
                    // second sum, so its amount is not given back to the totals.
                    line.m_SyokeiListID = formerRangeEnd;
                    StoreRow(set, &line, &stored, Propagate::RangeEnd);
                }
            } else if (on) {
                line.m_Tanka1 = all1;
                line.m_Tanka2 = all2;
                line.m_LineFlag1 = kMarkUnitPriceEnd;
                // The end's amount is its quantity times the range's sum: a typed amount would drop the
                // range from the total.
                line.m_LineFlag3 &= ~(kMarkAmountInput1 | kMarkAmountInput2);
                StoreRow(set, &line, delta, Propagate::StoreOnly);
                // The start line left the sums when it was marked; the lines after it leave them now.
                delta->m_change1 -= after1;
                delta->m_change2 -= after2;
                if (line.m_SyokeiListID != -1)
                    UpdateRangeEndRow(set, line.m_SyokeiListID, delta->m_change1, delta->m_change2);
            } else {
                // The quantity is emptied as well, since it multiplied the range's sum and means
                // nothing on an ordinary line.
                line.m_Suryo1 = line.m_Suryo2 = Currency();
                line.m_Tanka1 = line.m_Tanka2 = Currency();
                line.m_Kingaku1 = line.m_Kingaku2 = Currency();
                line.m_LineFlag1 = 0;
                line.m_SyokeiListID = formerRangeEnd;
                StoreRow(set, &line, delta, Propagate::StoreOnly);
                delta->m_change1 += after1;
                delta->m_change2 += after2;
                UpdateRangeEndRow(set, line.m_SyokeiListID, delta->m_change1, delta->m_change2);
            }
            repaintIfDetail(upperId, current);
            stepProgress();
        }
        return 1;
    });
}

// ---- Clearing any mark ----

int CEstLineEngine::ClearRowMark(CEstItemSet* set, long upperId, long order1, AmountDelta* delta,
                                 RangeLines rangeLines)
{
    return settleMarks(set, upperId, delta, [&] {
        delta->Clear();
        if (!findLine(set, upperId, order1))
            return 0;
        switch (set->m_LineFlag1) {
        case kMarkAnnotation:
            SetAnnotationMark(set, upperId, order1, delta, 0);
            break;
        case kMarkSubtotalStart:
            SetSubtotalStart(set, upperId, order1, delta, 0);
            break;
        case kMarkSubtotalEnd:
            SetSubtotalEnd(set, upperId, order1, delta, 0, 0);
            break;
        case kMarkUnitPriceEnd:
            SetUnitPriceEnd(set, upperId, order1, delta, 0, 0);
            break;
        case kMarkDiscount:
            SetDiscountMark(set, upperId, order1, delta, 0);
            break;
        case kMarkUnitPriceStart:
            SetUnitPriceStart(set, upperId, order1, delta, 0, 1);
            break;
        // A single line cannot leave its range, so clearing it dissolves the range it lies in,
        // both its end and its start.
        case kMarkUnitPriceLine:
            if (rangeLines == RangeLines::Clear) {
                // Both steps' changes are kept: each setter clears the delta it is given.
                AmountDelta step;
                // The end goes first: SetUnitPriceEnd reaches the lines between through the start
                // above them, and with the start already gone it would touch the end line alone.
                const long end = FindUnitPriceEnd(set, upperId, order1);
                if (end >= 0) {
                    SetUnitPriceEnd(set, upperId, end, &step, 0, 0);
                    delta->Add(step);
                }
                const long start = FindUnitPriceStart(set, upperId, order1);
                if (start >= 0) {
                    SetUnitPriceStart(set, upperId, start, &step, 0, 1);
                    delta->Add(step);
                }
            }
            break;
        default:
            break;
        }
        return 1;
    });
}

// Clears the marks of a span and settles the node once. Progress still advances for unmarked
// positions too, so the count matches the number of lines the caller announced.
int CEstLineEngine::ClearRowMarks(CEstItemSet* set, long upperId, long first, long last, AmountDelta* delta,
                                  RangeLines rangeLines)
{
    return settleMarks(set, upperId, delta, [&] {
        // The lines with a mark, read at once: clearing a mark never sets one on another line, so only
        // they are looked at again, each as it stands when its turn comes.
        const std::vector<long> marked = positionsWhere(set, upperId, first, last, "LineFlag1 <> 0");
        return markEachLine(first, last, delta, [&](long o, AmountDelta* d) {
            // The search relies on the ascending order that positionsWhere delivers. A mark that
            // an earlier step already removed does no harm, because ClearRowMark reads the line
            // afresh.
            if (std::binary_search(marked.begin(), marked.end(), o))
                ClearRowMark(set, upperId, o, d, rangeLines);
        });
    });
}

// ---- Page breaks (never change sums) ----

int CEstLineEngine::SetPageBreak(CEstItemSet* set, long upperId, long order1, int on)
{
    if (!findLine(set, upperId, order1))
        return 0;
    set->Edit();
    set->m_LineFlag2 = on ? kMarkPageBreak : 0;
    UpdateRecordset(set, 0);
    repaintIfDetail(upperId, order1);
    return 1;
}

// Missing positions are passed over and the result is 1 in any case. A cancel ends the loop by
// exception, and the lines before it have already been stored.
int CEstLineEngine::SetPageBreaks(CEstItemSet* set, long upperId, long first, long last, int on)
{
    for (long order1 = first; order1 <= last; ++order1) {
        SetPageBreak(set, upperId, order1, on);
        stepProgress();
    }
    return 1;
}

int CEstLineEngine::ClearPageBreak(CEstItemSet* set, long upperId, long order1)
{
    if (!findLine(set, upperId, order1))
        return 0;
    // A LineFlag2 value other than the page break is left alone and still reported as 1; 0 means
    // that the line does not exist.
    if (set->m_LineFlag2 == kMarkPageBreak)
        return SetPageBreak(set, upperId, order1, 0);
    return 1;
}

// Unlike SetPageBreaks, this neither advances the progress display nor asks for a cancel, so it
// runs through to the last line.
int CEstLineEngine::ClearPageBreaks(CEstItemSet* set, long upperId, long first, long last)
{
    for (long order1 = first; order1 <= last; ++order1)
        ClearPageBreak(set, upperId, order1);
    return 1;
}
