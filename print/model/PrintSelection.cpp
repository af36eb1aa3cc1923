// PrintSelection: the nodes of a print job, built from the file's tables.
#include "print/model/PrintSelection.h"

#include "cover/model/HyosiTablSet.h"
#include "data/BoundRecordset.h"
#include "platform/db/Database.h"

#include <functional>
#include <map>
#include <set>

namespace print {

namespace {

// Reads an estimate file into one flat list of nodes and answers questions about the hierarchy
// from that list. FromFile adds the covers first, then groups the TreeData rows by parent and
// walks them depth first from the root. Because each node is directly followed by its descendants,
// order and level alone carry the hierarchy, and the navigation methods need no links. Any change
// to the list must keep that order.
struct TreeNode
{
    long kosyuId = 0;
    std::string name;
    long flags = 0;
};

} // namespace

PrintSelection PrintSelection::FromFile(estdata::RecordsetHost& host, const std::string& path,
                                        const Options& options)
{
    auto db = estdata::BoundRecordset::openDatabase(path, true);
    std::vector<SelectionNode> nodes;

    if (options.withCovers) {
        nodes.push_back({SelectionNode::Kind::CoverRoot, 2, kCoverRootName, 0, 0, false, false});
        if (!options.skipCovers) {
            cover::CHyosiTablSet covers(host);
            covers.SetReadOnly(true);
            covers.m_strFilter = "[Type] = 0 Or [Type] = 1";
            covers.m_strSort = "[Order], [TableID]";
            covers.OpenFile(path);
            for (; !covers.IsEOF(); covers.MoveNext()) {
                SelectionNode cover;
                cover.kind = SelectionNode::Kind::Cover;
                cover.coverKind = covers.m_Type == 0 ? 0 : 1;
                cover.name = covers.m_HyosiName;
                cover.level = 1;
                // A print of a single work type leaves every cover unmarked, whatever the file
                // says.
                cover.marked = options.onlyKosyuId == 0 && (covers.m_FormFlag & kMarkedFlag) != 0;
                cover.standard = (covers.m_FormFlag & kStandardFlag) != 0;
                nodes.push_back(cover);
            }
        }
    }

    // The hierarchy from TreeData: children by UpperID in Order1 order, the root is the "_Top" node.
    // The print mark is bit 0x40 of PrintFlag, where the estimate window keeps it.
    std::map<long, std::vector<TreeNode>> children;
    long root = 0;
    std::string rootName;
    long rootFlags = 0;
    // Sorting here puts every child list in display order as it is filled; Order2 and ListID
    // settle equal Order1 values.
    auto rows = db->prepare("SELECT KosyuID, Code, Name1, UpperID, PrintFlag FROM TreeData"
                            " ORDER BY UpperID, Order1, Order2, ListID");
    while (rows.step()) {
        TreeNode n{static_cast<long>(rows.columnInt64(0)), rows.columnText(2),
                   static_cast<long>(rows.columnInt64(4))};
        // The first "_Top" row becomes the root and stays out of the child lists; the walk starts
        // from its KosyuID.
        if (rows.columnText(1) == "_Top" && root == 0) {
            root = n.kosyuId;
            rootName = n.name;
            rootFlags = n.flags;
            continue;
        }
        children[static_cast<long>(rows.columnInt64(3))].push_back(n);
    }
    rows.reset();
    // Without a root there is nothing to walk, and the selection holds the cover nodes at most.
    if (root == 0)
        return PrintSelection(std::move(nodes));
    // The root shows the estimate's code in brackets and its name, as in the estimate window.
    if (auto header = db->prepare("SELECT Code, Name FROM EstData"); header.step())
        rootName = "[" + header.columnText(0) + "]" + header.columnText(1);

    const auto marked = [&](long kosyuId, long flags) {
        // With a work type given, the file's marks are ignored and only the matching ID is marked,
        // not the work types below it.
        return options.onlyKosyuId != 0 ? kosyuId == options.onlyKosyuId : (flags & kMarkedFlag) != 0;
    };
    std::set<long> seen{root};
    nodes.push_back({SelectionNode::Kind::WorkType, 2, rootName, root, 0, marked(root, rootFlags), false});
    std::function<void(long, int)> addChildren = [&](long parent, int level) {
        auto it = children.find(parent);
        if (it == children.end())
            return;
        for (const TreeNode& n : it->second) {
            // The ID is recorded before going down, so rows that refer to each other in a circle
            // cannot recurse without end.
            if (!seen.insert(n.kosyuId).second)
                continue;
            nodes.push_back({SelectionNode::Kind::WorkType, 2, n.name, n.kosyuId, level,
                             marked(n.kosyuId, n.flags), false});
            addChildren(n.kosyuId, level + 1);
        }
    };
    addChildren(root, 1);
    return PrintSelection(std::move(nodes));
}

int PrintSelection::next(int index) const
{
    return index + 1 < size() ? index + 1 : -1;
}

int PrintSelection::parent(int index) const
{
    if (index < 0 || index >= size())
        return -1;
    const int level = node(index).level;
    // The nearest earlier node of a lower level decides. For levels 0, 1, 2, 2 the parent of index
    // 3 is index 1; if that node is more than one level up, the result is -1.
    for (int i = index - 1; i >= 0; --i)
        if (node(i).level < level)
            return node(i).level == level - 1 ? i : -1;
    return -1;
}

int PrintSelection::firstChild(int index) const
{
    if (index < 0 || index + 1 >= size())
        return -1;
    // A first child can only be the very next node, since descendants follow their parent
    // directly.
    return node(index + 1).level == node(index).level + 1 ? index + 1 : -1;
}

int PrintSelection::findWorkType(long kosyuId) const
{
    // The kind is compared too, because cover nodes carry a KosyuID of 0.
    for (int i = 0; i < size(); ++i)
        if (node(i).kind == SelectionNode::Kind::WorkType && node(i).kosyuId == kosyuId)
            return i;
    return -1;
}

void PrintSelection::markAll(bool marked)
{
    for (SelectionNode& n : m_nodes)
        if (n.kind != SelectionNode::Kind::CoverRoot)
            n.marked = marked;
}

} // namespace print
