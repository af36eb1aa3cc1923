// Reading the work-type tree of a file.
#include "tree/model/TreeLoader.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace tree {

namespace {

using platform::Currency;

std::string rightTrimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

std::string trimmed(std::string s)
{
    s = rightTrimmed(std::move(s));
    std::size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t'))
        ++start;
    return s.substr(start);
}

Currency money(const platform::db::Statement& st, int column)
{
    return st.isNull(column) ? Currency::null() : Currency::fromUnits(st.columnInt64(column));
}

struct Row
{
    long id = 0;
    std::string name1;
    std::string name2;
    long flags = 0;
    long printFlag = 0;
    bool discount = false;
    bool hasLine = false;
    Currency tanka1 = Currency::null();
    Currency tanka2 = Currency::null();
    Currency kingaku1 = Currency::null();
    Currency kingaku2 = Currency::null();
};

// The sum a work-type node shows before negation: what its line holds as unit price (the sum of its
// lines, stored negated on a discount work type); the tree row's own figures when the line is gone.
void setSums(TreeNode& node, const Row& row)
{
    node.hasAmounts = true;
    if (row.hasLine) {
        node.amount1 = row.discount && row.tanka1.isValid() ? -row.tanka1 : row.tanka1;
        node.amount2 = row.discount && row.tanka2.isValid() ? -row.tanka2 : row.tanka2;
    } else {
        node.amount1 = row.kingaku1;
        node.amount2 = row.kingaku2;
    }
}

class Builder
{
public:
    Builder(std::map<long, std::vector<Row>>& rows, bool amounts) : m_rows(rows), m_amounts(amounts) {}

    void addChildren(TreeNode& parent, long id, int level)
    {
        auto it = m_rows.find(id);
        if (it == m_rows.end())
            return;
        for (const Row& row : it->second) {
            if (!m_seen.insert(row.id).second)
                continue;
            auto node = std::make_unique<TreeNode>();
            node->kind = NodeKind::WorkType;
            node->id = row.id;
            node->name1 = row.name1;
            node->name2 = row.name2;
            node->text = WorkTypeText(row.name1, row.name2);
            node->discount = row.discount;
            node->flags = static_cast<int>(row.printFlag) & kPrintFlagMask;
            node->expanded = (row.flags & 0x1) != 0;
            node->level = level;
            if (m_amounts)
                setSums(*node, row);
            TreeNode* added = parent.addChild(std::move(node));
            addChildren(*added, row.id, level + 1);
        }
    }

    void markSeen(long id) { m_seen.insert(id); }

private:
    std::map<long, std::vector<Row>>& m_rows;
    bool m_amounts;
    std::set<long> m_seen;
};

// From every row whose parent is no row of the table ("_Top", whose UpperID is 0, and the rows left
// behind by a lost parent) the rows below are reached; true when a row stays unreached: it hangs on a
// circle. One recursive query over the whole table.
bool tableLoops(platform::db::Database& db, std::string_view table, std::string_view id)
{
    const std::string t(table);
    const std::string i(id);
    const std::string sql = "WITH RECURSIVE reached(id) AS (SELECT " + i + " FROM " + t +
                            " WHERE UpperID IS NULL OR UpperID NOT IN (SELECT " + i + " FROM " + t +
                            " WHERE " + i + " IS NOT NULL) UNION SELECT t." + i + " FROM " + t +
                            " t JOIN reached r ON t.UpperID = r.id) SELECT EXISTS (SELECT 1 FROM " + t +
                            " WHERE " + i + " NOT IN (SELECT id FROM reached))";
    const auto found = db.queryValue(sql);
    return found && found->toInt64() != 0;
}

// A row's id and its UpperID (none: NULL).
struct Link
{
    long id = 0;
    std::optional<long> upper;
};

// Orders links by their parent, and a link against a parent id, for the search of a parent's links.
struct UpperLess
{
    bool operator()(const Link& link, const std::optional<long>& upper) const { return link.upper < upper; }
    bool operator()(const std::optional<long>& upper, const Link& link) const { return upper < link.upper; }
};

// The walk from the roots of a set of links, as the query of tableLoops walks a table: a link whose
// parent is NULL or no row (isRow false) is a root, and every link below a reached id is reached. On
// sorted vectors: a work type's links cost no allocation of their own.
class LinkWalk
{
public:
    explicit LinkWalk(std::vector<Link> links) : m_links(std::move(links))
    {
        m_ids.reserve(m_links.size());
        for (const Link& link : m_links)
            m_ids.push_back(link.id);
        std::ranges::sort(m_ids);
        m_ids.erase(std::unique(m_ids.begin(), m_ids.end()), m_ids.end());
        std::ranges::sort(m_links, {}, &Link::upper); // the links below one parent side by side
        m_reached.assign(m_ids.size(), 0);
    }

    // Whether a link has the id.
    bool has(long id) const { return std::ranges::binary_search(m_ids, id); }

    template <class IsRow> void walk(IsRow isRow)
    {
        std::vector<long> pending;
        for (const Link& link : m_links)
            if (!link.upper || !isRow(*link.upper))
                pending.push_back(link.id);
        while (!pending.empty()) {
            const long id = pending.back();
            pending.pop_back();
            char& reached = m_reached[place(id)];
            if (reached)
                continue;
            reached = 1;
            const auto below =
                std::equal_range(m_links.begin(), m_links.end(), std::optional<long>(id), UpperLess());
            for (auto link = below.first; link != below.second; ++link)
                pending.push_back(link->id);
        }
    }

    bool reached(long id) const { return has(id) && m_reached[place(id)]; }
    bool allReached() const { return std::ranges::find(m_reached, 0) == m_reached.end(); }

private:
    std::size_t place(long id) const
    {
        return static_cast<std::size_t>(std::ranges::lower_bound(m_ids, id) - m_ids.begin());
    }

    std::vector<Link> m_links;
    std::vector<long> m_ids;     // sorted, each once
    std::vector<char> m_reached; // by the place of the id in m_ids
};

// The loop check of the tree rows, all of which the load read: the answer of tableLoops (a row without
// a KosyuID, which no row can name as its parent, is left out of the walk).
bool treeRowsLoop(std::vector<Link> rows)
{
    LinkWalk walk(std::move(rows));
    walk.walk([&](long id) { return walk.has(id); });
    return !walk.allReached();
}

// The loop check of the lines. The load knows the links of "_Top" and of the work types' lines
// (`lines`): which of them are reached from a root is found in memory. When every parent a line names
// (the distinct UpperIDs, read from the UpperID index alone) is one of those reached, or NULL, or no
// row, every line is reached and none loops; otherwise (a line below a plain line, a circle)
// tableLoops decides.
bool linesLoop(platform::db::Database& db, std::vector<Link> lines)
{
    LinkWalk walk(std::move(lines));
    auto exists = db.prepare("SELECT 1 FROM EstItem WHERE ListID = ?1");
    const auto isRow = [&](long id) {
        if (walk.has(id))
            return true;
        exists.bindAll({platform::db::Value(static_cast<std::int64_t>(id))});
        const bool row = exists.step();
        exists.reset();
        return row;
    };
    walk.walk(isRow);
    bool allReached = true;
    auto parents = db.prepare("SELECT DISTINCT UpperID FROM EstItem");
    while (allReached && parents.step()) {
        if (parents.isNull(0))
            continue;
        const long parent = static_cast<long>(parents.columnInt64(0));
        allReached = walk.reached(parent) || !isRow(parent);
    }
    parents.reset();
    return !allReached && tableLoops(db, "EstItem", "ListID");
}

} // namespace

bool HasLoopedRows(platform::db::Database& db)
{
    return tableLoops(db, "EstItem", "ListID") || tableLoops(db, "TreeData", "KosyuID");
}

std::string WorkTypeText(const std::string& name1, const std::string& name2)
{
    std::string text = name1;
    const std::size_t width = platform::cp932::byteLength(name1);
    if (width < 24)
        text.append(24 - width, ' ');
    return rightTrimmed(text + name2);
}

std::string TopWorkTypeText(const std::string& code, const std::string& name)
{
    return rightTrimmed("[" + code + "] " + name);
}

TreeSnapshot LoadTree(platform::db::Database& db, framework::FileKind fileKind, LoopCheck check)
{
    TreeSnapshot snap;
    snap.fileKind = fileKind;
    const bool amounts = fileKind != framework::FileKind::Master;

    Currency topAmount1 = Currency::null();
    Currency topAmount2 = Currency::null();
    {
        auto st = db.prepare("SELECT Code, Name, Mode, MKin, GKin FROM EstData LIMIT 1");
        if (st.step()) {
            snap.code = trimmed(st.columnText(0));
            snap.name = st.columnText(1);
            snap.mode = static_cast<long>(st.columnInt64(2));
            topAmount1 = money(st, 3);
            topAmount2 = money(st, 4);
        }
    }
    // The links the loop check walks: of every tree row, and of "_Top" and the work types' lines.
    std::vector<Link> treeLinks;
    std::vector<Link> lineLinks;
    const auto link = [](const platform::db::Statement& st, int id, int upper) {
        return Link{static_cast<long>(st.columnInt64(id)),
                    st.isNull(upper) ? std::nullopt : std::optional<long>(st.columnInt64(upper))};
    };
    {
        auto st = db.prepare("SELECT ListID, Kingaku1, Kingaku2, UpperID FROM EstItem WHERE Code = '_Top' "
                             "ORDER BY ListID LIMIT 1");
        if (st.step()) {
            snap.topId = static_cast<long>(st.columnInt64(0));
            topAmount1 = money(st, 1);
            topAmount2 = money(st, 2);
            lineLinks.push_back(link(st, 0, 3));
        } else {
            snap.topId = 1;
        }
    }

    std::map<long, std::vector<Row>> rows;
    long topFlags = 0;
    long topPrintFlag = 0;
    {
        auto st = db.prepare(
            "SELECT t.KosyuID, t.Name1, t.Name2, t.UpperID, t.Flags, t.PrintFlag, t.LineFlag1, e.ListID,"
            " e.Tanka1, e.Tanka2, e.LineFlag1, t.Kingaku1, t.Kingaku2, e.UpperID"
            " FROM TreeData t LEFT JOIN EstItem e ON e.ListID = t.KosyuID"
            " ORDER BY t.UpperID, t.Order1, t.Order2, t.ListID");
        while (st.step()) {
            if (check == LoopCheck::Check) {
                if (!st.isNull(0)) // a row without a KosyuID is no row's parent
                    treeLinks.push_back(link(st, 0, 3));
                if (!st.isNull(7))
                    lineLinks.push_back(link(st, 7, 13));
            }
            Row row;
            row.id = static_cast<long>(st.columnInt64(0));
            const long upper = static_cast<long>(st.columnInt64(3));
            row.flags = static_cast<long>(st.columnInt64(4));
            row.printFlag = static_cast<long>(st.columnInt64(5));
            if (upper == 0 || row.id == snap.topId) {
                // The top row carries the expand state of the top work type (0x1) and the cover node (0x2).
                topFlags = row.flags;
                topPrintFlag = row.printFlag;
                continue;
            }
            row.name1 = st.columnText(1);
            row.name2 = st.columnText(2);
            row.hasLine = !st.isNull(7);
            row.discount =
                st.columnInt64(6) == kDiscountMark || (row.hasLine && st.columnInt64(10) == kDiscountMark);
            row.tanka1 = money(st, 8);
            row.tanka2 = money(st, 9);
            row.kingaku1 = money(st, 11);
            row.kingaku2 = money(st, 12);
            rows[upper].push_back(std::move(row));
        }
    }

    TreeNode& root = *snap.root;
    auto summary = std::make_unique<TreeNode>();
    summary->kind = NodeKind::Summary;
    summary->text = kSummaryText;
    root.addChild(std::move(summary));

    if (fileKind == framework::FileKind::Estimate) {
        auto covers = std::make_unique<TreeNode>();
        covers->kind = NodeKind::CoverRoot;
        covers->text = kCoverRootText;
        covers->expanded = (topFlags & 0x2) != 0;
        TreeNode* coverRoot = root.addChild(std::move(covers));
        if (db.tableExists("HyosiTable")) {
            auto st = db.prepare("SELECT HyosiName, Type, FormFlag FROM HyosiTable ORDER BY TableID");
            std::set<std::string> names;
            while (st.step()) {
                auto cover = std::make_unique<TreeNode>();
                cover->kind = NodeKind::Cover;
                cover->text = st.columnText(0);
                if (!names.insert(cover->text).second)
                    continue;
                cover->coverType = st.columnInt64(1) != 0 ? 1 : 0;
                cover->flags = static_cast<int>(st.columnInt64(2)) & kPrintFlagMask;
                cover->level = 1;
                coverRoot->addChild(std::move(cover));
            }
        }
    }

    auto top = std::make_unique<TreeNode>();
    top->kind = NodeKind::WorkType;
    top->id = snap.topId;
    top->name1 = snap.name;
    top->text = TopWorkTypeText(snap.code, snap.name);
    top->expanded = (topFlags & 0x1) != 0;
    top->flags = static_cast<int>(topPrintFlag) & kPrintFlagMask;
    if (amounts) {
        top->hasAmounts = true;
        top->amount1 = topAmount1;
        top->amount2 = topAmount2;
    }
    TreeNode* topNode = root.addChild(std::move(top));
    Builder builder(rows, amounts);
    builder.markSeen(snap.topId);
    builder.addChildren(*topNode, snap.topId, 1);
    if (check == LoopCheck::Check)
        snap.looped = treeRowsLoop(std::move(treeLinks)) || linesLoop(db, std::move(lineLinks));
    return snap;
}

} // namespace tree
