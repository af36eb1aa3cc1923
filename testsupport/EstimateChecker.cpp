// The invariant checker of the test kit. It reads the tables with plain SQL and recomputes every
// derived figure with EstimateFigures.h, never with the line engine.
#include "testsupport/EstimateChecker.h"

#include "data/LineMarkTable.h"
#include "platform/db/Database.h"
#include "testsupport/EstimateFigures.h"

#include <algorithm>
#include <map>
#include <set>

using platform::Currency;

namespace testsupport {

namespace {

struct Line
{
    long id = 0;
    std::string code;
    std::string name;
    long upper = 0;
    long order1 = 0;
    long flag1 = 0, flag2 = 0, flag3 = 0;
    long syokei = -1;
    Currency q1, q2, p1, p2, k1, k2;
};

Currency orZero(const Currency& c)
{
    return c.isValid() ? c : Currency();
}

std::string show(const Currency& c)
{
    return c.isValid() ? c.format() : c.status() == Currency::Status::Null ? "Null" : "Invalid";
}

int attributesOf(const Line& l)
{
    if (l.flag1 < 0 || l.flag1 > 15 || l.flag2 < 0 || l.flag2 > 240 || l.flag3 < 0 || l.flag3 > 3840)
        return -1;
    return kLineMarks[static_cast<std::size_t>(l.flag1)].attributes |
           kLineMarks[static_cast<std::size_t>(l.flag2 / 16 + 15)].attributes |
           kLineMarks[static_cast<std::size_t>(l.flag3 / 256 + 30)].attributes;
}

bool counted(const Line& l)
{
    const int a = attributesOf(l);
    return a != -1 && !(a & kMarkNotCounted);
}

std::string label(const Line& l)
{
    return "line " + std::to_string(l.id) + " (" + l.name + ", node " + std::to_string(l.upper) + " #" +
           std::to_string(l.order1) + ")";
}

} // namespace

std::vector<std::string> CheckEstimate(const std::filesystem::path& path,
                                       const settings::EstSetData& settings)
{
    std::vector<std::string> problems;
    auto db = platform::db::Database::open(path);
    std::map<long, Line> lines;
    std::map<long, std::vector<long>> lists; // UpperID -> ListIDs by Order1
    {
        auto s = db->prepare("SELECT ListID, Code, Name1, UpperID, Order1, LineFlag1, LineFlag2, LineFlag3,"
                             " SyokeiListID, Suryo1, Suryo2, Tanka1, Tanka2, Kingaku1, Kingaku2 FROM EstItem"
                             " ORDER BY UpperID, Order1");
        const auto money = [&](int c) {
            return s.isNull(c) ? Currency::null() : Currency::fromUnits(s.columnInt64(c));
        };
        while (s.step()) {
            Line l;
            l.id = static_cast<long>(s.columnInt64(0));
            l.code = s.columnText(1);
            l.name = s.columnText(2);
            l.upper = static_cast<long>(s.columnInt64(3));
            l.order1 = static_cast<long>(s.columnInt64(4));
            l.flag1 = static_cast<long>(s.columnInt64(5));
            l.flag2 = static_cast<long>(s.columnInt64(6));
            l.flag3 = static_cast<long>(s.columnInt64(7));
            l.syokei = s.isNull(8) ? -1 : static_cast<long>(s.columnInt64(8));
            l.q1 = money(9);
            l.q2 = money(10);
            l.p1 = money(11);
            l.p2 = money(12);
            l.k1 = money(13);
            l.k2 = money(14);
            lines[l.id] = l;
            // The root line (UpperID 0) stands in no list: its range field means nothing (a file
            // the program makes leaves it empty).
            if (l.upper != 0)
                lists[l.upper].push_back(l.id);
        }
        s.reset();
    }
    std::set<long> treeNodes;
    std::map<long, long> treeUpper;
    std::map<long, std::vector<long>> treeChildren; // UpperID -> KosyuIDs in the tree's order
    {
        // The order the tree and the print's pages read the work types in.
        auto s =
            db->prepare("SELECT KosyuID, UpperID FROM TreeData ORDER BY UpperID, Order1, Order2, ListID");
        while (s.step()) {
            treeNodes.insert(static_cast<long>(s.columnInt64(0)));
            treeUpper[static_cast<long>(s.columnInt64(0))] = static_cast<long>(s.columnInt64(1));
            treeChildren[static_cast<long>(s.columnInt64(1))].push_back(static_cast<long>(s.columnInt64(0)));
        }
        s.reset();
    }

    long topId = 0;
    for (const auto& [id, l] : lines) {
        if (l.code == "_Top") {
            if (topId != 0)
                problems.push_back("more than one _Top line: " + std::to_string(topId) + ", " +
                                   std::to_string(id));
            topId = id;
        }
    }
    if (topId == 0)
        problems.push_back("no _Top line");

    // Dense Order1 from 0 in every list.
    for (const auto& [upper, ids] : lists) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (lines[ids[i]].order1 != static_cast<long>(i)) {
                problems.push_back("node " + std::to_string(upper) + ": Order1 " +
                                   std::to_string(lines[ids[i]].order1) + " at position " +
                                   std::to_string(i));
                break;
            }
        }
    }

    const auto sumOfList = [&](long node, Currency& sum1, Currency& sum2) {
        sum1 = sum2 = Currency();
        for (long id : lists[node]) {
            if (counted(lines[id])) {
                sum1 += orZero(lines[id].k1);
                sum2 += orZero(lines[id].k2);
            }
        }
    };

    for (auto& [id, l] : lines) {
        const bool top = id == topId;
        if (!top && l.upper != topId && (!lines.count(l.upper) || !HasDetails(lines[l.upper].flag3)))
            problems.push_back(label(l) + ": its UpperID names no work-type line");
        const int attributes = attributesOf(l);
        if (attributes == -1)
            problems.push_back(label(l) + ": mark fields out of range");

        // Amount = quantity x unit price, unless typed in or a sum. A work-type line's unit price is
        // the sum of its list and keeps the amounts' decimals.
        const auto amountOf = [&](const Currency& quantity, const Currency& unitPrice) {
            return HasDetails(l.flag3) ? WorkTypeAmountOf(quantity, unitPrice, settings)
                                       : AmountOf(quantity, unitPrice, settings);
        };
        if (!top && attributes != -1 && !(attributes & kMarkAmountIsSum)) {
            if (!(l.flag3 & kMarkAmountInput1)) {
                const Currency want = amountOf(l.q1, l.p1);
                if (orZero(l.k1) != want)
                    problems.push_back(label(l) + ": Kingaku1 " + show(l.k1) + ", quantity x unit price " +
                                       want.format());
            }
            if (!(l.flag3 & kMarkAmountInput2)) {
                const Currency q = orZero(l.q2).units() != 0 ? l.q2 : l.q1;
                const Currency want = amountOf(q, l.p2);
                if (orZero(l.k2) != want)
                    problems.push_back(label(l) + ": Kingaku2 " + show(l.k2) + ", quantity x unit price " +
                                       want.format());
            }
        }

        // Work-type lines and _Top carry the sum of their list.
        if (top || HasDetails(l.flag3)) {
            Currency sum1, sum2;
            sumOfList(id, sum1, sum2);
            if (top) {
                if (orZero(l.k1) != sum1 || orZero(l.p1) != sum1 || orZero(l.k2) != sum2 ||
                    orZero(l.p2) != sum2)
                    problems.push_back("_Top: Tanka/Kingaku " + show(l.p1) + "/" + show(l.k1) + ", " +
                                       show(l.p2) + "/" + show(l.k2) + "; sums of the top list " +
                                       sum1.format() + ", " + sum2.format());
            } else {
                const bool discount = l.flag1 == kMarkDiscount;
                const Currency want1 = discount ? -sum1 : sum1;
                const Currency want2 = discount ? -sum2 : sum2;
                if (orZero(l.p1) != want1 || orZero(l.p2) != want2)
                    problems.push_back(label(l) + ": unit prices " + show(l.p1) + ", " + show(l.p2) +
                                       "; sums below " + want1.format() + ", " + want2.format());
            }
            if (!treeNodes.count(id))
                problems.push_back(label(l) + ": no TreeData row");
            else if (treeUpper[id] != (top ? 0 : l.upper))
                problems.push_back(label(l) + ": TreeData UpperID " + std::to_string(treeUpper[id]));
        }

        // Range links (the root line is in no range).
        if (!top && l.syokei != -1) {
            auto target = lines.find(l.syokei);
            if (target == lines.end() || target->second.upper != l.upper ||
                target->second.order1 <= l.order1) {
                problems.push_back(label(l) + ": SyokeiListID " + std::to_string(l.syokei) +
                                   " is no later line of the same node");
            } else {
                const bool unitPriceMember = l.flag1 == kMarkUnitPriceStart || l.flag1 == kMarkUnitPriceLine;
                const long want = unitPriceMember ? kMarkUnitPriceEnd : kMarkSubtotalEnd;
                // A unit-price start without an end (none below it before the next start: marked
                // before its end, or its end was cleared) keeps the link of its place, to the
                // enclosing sub-subtotal end.
                const auto& list = lists[l.upper];
                const auto after = std::find_if(list.begin(), list.end(), [&](long m) {
                    const Line& below = lines[m];
                    return below.order1 > l.order1 &&
                           (below.flag1 == kMarkUnitPriceStart || below.flag1 == kMarkUnitPriceEnd);
                });
                const bool startWithoutEnd =
                    l.flag1 == kMarkUnitPriceStart && target->second.flag1 == kMarkSubtotalEnd &&
                    (after == list.end() || lines[*after].flag1 != kMarkUnitPriceEnd);
                if (target->second.flag1 != want && !startWithoutEnd)
                    problems.push_back(label(l) + ": linked to line " + std::to_string(l.syokei) +
                                       " with mark " + std::to_string(target->second.flag1));
            }
        } else if (l.flag1 == kMarkUnitPriceLine) {
            problems.push_back(label(l) + ": unit-price line outside a range");
        }
    }

    // The work types of a list stand in the tree in the order of their lines.
    for (const auto& [upper, ids] : lists) {
        std::vector<long> inList;
        for (long id : ids)
            if (HasDetails(lines[id].flag3) && treeNodes.count(id))
                inList.push_back(id);
        std::vector<long> inTree;
        for (long id : treeChildren[upper])
            if (lines.count(id) && lines[id].upper == upper && HasDetails(lines[id].flag3))
                inTree.push_back(id);
        if (inList != inTree) {
            const auto names = [&](const std::vector<long>& order) {
                std::string text;
                for (long id : order)
                    text += (text.empty() ? "" : ", ") + lines[id].name;
                return text;
            };
            problems.push_back("node " + std::to_string(upper) + ": work types in the list " + names(inList) +
                               ", in the tree " + names(inTree));
        }
    }

    // The links follow from the marks and their places alone (docs/engine.md, "The range rule"),
    // worked out here front to back; a link that a range end only happens to accept is not enough.
    for (const auto& [upper, ids] : lists) {
        std::vector<long> want(ids.size(), -1);
        std::vector<std::size_t> waiting; // lines of an open sub-subtotal range, waiting for its end
        bool opened = false;              // a sub-subtotal start has been passed
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Line& l = lines[ids[i]];
            if (l.flag1 == kMarkSubtotalStart) {
                waiting.clear(); // no end before the next start: linked to nothing
                opened = true;
            }
            if (l.flag1 == kMarkSubtotalEnd) {
                for (std::size_t member : waiting)
                    want[member] = l.id;
                waiting.clear();
            }
            if (opened)
                waiting.push_back(i); // an end passes its sum on to the next end
        }
        const std::size_t none = ids.size();
        std::size_t unitStart = none; // the unit-price start that no end has closed yet
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Line& l = lines[ids[i]];
            if (l.flag1 == kMarkUnitPriceLine)
                want[i] = -1; // outside a range unless the range below claims it
            if (l.flag1 == kMarkUnitPriceStart) {
                unitStart = i;
            } else if (l.flag1 == kMarkUnitPriceEnd) {
                if (unitStart != none) {
                    want[unitStart] = l.id;
                    for (std::size_t j = unitStart + 1; j < i; ++j)
                        if (lines[ids[j]].flag1 == kMarkUnitPriceLine)
                            want[j] = l.id;
                }
                unitStart = none;
            }
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Line& l = lines[ids[i]];
            if (l.syokei != want[i])
                problems.push_back(label(l) + ": SyokeiListID " + std::to_string(l.syokei) +
                                   ", its marks and place give " + std::to_string(want[i]));
        }
    }

    // Range ends hold the sums of their ranges.
    for (const auto& [id, end] : lines) {
        if (end.flag1 != kMarkSubtotalEnd && end.flag1 != kMarkUnitPriceEnd)
            continue;
        Currency sum1, sum2;
        for (long member : lists[end.upper]) {
            const Line& m = lines[member];
            if (m.syokei != id)
                continue;
            const bool unitPriceMember = m.flag1 == kMarkUnitPriceStart || m.flag1 == kMarkUnitPriceLine;
            const bool adds = end.flag1 == kMarkUnitPriceEnd ? unitPriceMember
                                                             : (counted(m) || m.flag1 == kMarkSubtotalEnd);
            if (adds) {
                sum1 += orZero(m.k1);
                sum2 += orZero(m.k2);
            }
        }
        const Currency& have1 = end.flag1 == kMarkSubtotalEnd ? end.k1 : end.p1;
        const Currency& have2 = end.flag1 == kMarkSubtotalEnd ? end.k2 : end.p2;
        if (orZero(have1) != sum1 || orZero(have2) != sum2)
            problems.push_back(label(end) + ": range end holds " + show(have1) + ", " + show(have2) +
                               "; its range sums to " + sum1.format() + ", " + sum2.format());
    }
    return problems;
}

std::string JoinProblems(const std::vector<std::string>& problems)
{
    std::string text;
    for (const auto& p : problems)
        text += p + "\n";
    return text;
}

} // namespace testsupport
