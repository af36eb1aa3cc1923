// The estimate tree's item model.
#include "tree/model/EstTreeModel.h"

#include "data/EstUpdateData.h"
#include "platform/currency/NumberText.h"
#include "settings/RoundingMode.h"

#include <algorithm>
#include <functional>

namespace tree {

namespace {

// Presents a snapshot's node tree to Qt and keeps marks on its nodes. The snapshot owns the nodes,
// while the key map and every model index hold plain pointers into it, so reset must replace them
// together. Change notices find their node through the map, alter it and emit dataChanged for its
// cells. The mark operations all end in ApplyMark, walk depth first through children and next
// siblings, and keep a flag for multiple marks beside the marks themselves. BuildBranchBlock
// finally turns the marked work types into a linked list of records.
int depthOf(const TreeNode* node)
{
    int depth = 0;
    // The invisible root has no parent and is not counted: a top-level row gets 0, a child of the
    // top work type 1.
    for (const TreeNode* p = node->parent; p && p->parent; p = p->parent)
        ++depth;
    return depth;
}

// Null for the last sibling and also for the root, which has no parent to look in.
const TreeNode* nextSibling(const TreeNode* node)
{
    if (!node->parent)
        return nullptr;
    const auto& siblings = node->parent->children;
    const std::size_t next = static_cast<std::size_t>(node->row()) + 1;
    return next < siblings.size() ? siblings[next].get() : nullptr;
}

TreeNode* nextSibling(TreeNode* node)
{
    return const_cast<TreeNode*>(nextSibling(static_cast<const TreeNode*>(node)));
}

bool isAncestorOf(const TreeNode* ancestor, const TreeNode* node)
{
    for (const TreeNode* p = node->parent; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

EstTreeModel::EstTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
}

EstTreeModel::~EstTreeModel() = default;

// Runs between beginResetModel and endResetModel because every index a view holds points into the
// old nodes. The map is emptied before the move assignment frees those nodes.
void EstTreeModel::reset(TreeSnapshot snapshot)
{
    beginResetModel();
    m_map.clear();
    m_snap = std::move(snapshot);
    m_multiMark = false;
    for (const auto& child : m_snap.root->children)
        index(child.get());
    endResetModel();
}

// Enters node and its whole subtree in the map. emplace keeps the first entry when a key occurs
// twice. The root itself is never entered, so nodeCount leaves it out.
void EstTreeModel::index(TreeNode* node)
{
    m_map.emplace(NodeKey(*node), node);
    for (const auto& child : node->children)
        index(child.get());
}

void EstTreeModel::setAmountDigits(const settings::DigitSpec& digits)
{
    m_digits = digits;
    if (TreeNode* top = topWorkType())
        emit dataChanged(indexOf(top, EstimateColumn), indexOf(top, CostColumn));
}

QModelIndex EstTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    const TreeNode* p = parent.isValid() ? nodeAt(parent) : m_snap.root.get();
    if (!p || row >= static_cast<int>(p->children.size()))
        return {};
    return createIndex(row, column, p->children[static_cast<std::size_t>(row)].get());
}

// Top-level rows report an invalid parent, which hides the root from Qt. The parent index is in
// column 0, matching rowCount, which gives children to that column only.
QModelIndex EstTreeModel::parent(const QModelIndex& child) const
{
    const TreeNode* node = nodeAt(child);
    if (!node || !node->parent || node->parent == m_snap.root.get())
        return {};
    return createIndex(node->parent->row(), 0, node->parent);
}

int EstTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TreeNode* p = parent.isValid() ? nodeAt(parent) : m_snap.root.get();
    return p ? static_cast<int>(p->children.size()) : 0;
}

int EstTreeModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

TreeNode* EstTreeModel::nodeAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex EstTreeModel::indexOf(const TreeNode* node, int column) const
{
    if (!node || !node->parent)
        return {};
    return createIndex(node->row(), column, const_cast<TreeNode*>(node));
}

std::string EstTreeModel::AmountText(const TreeNode& node, int side) const
{
    if (!node.hasAmounts)
        return {};
    platform::Currency value = side == 0 ? node.amount1 : node.amount2;
    // An invalid amount is shown as zero, not as blank; blank is kept for nodes without amounts.
    if (!value.isValid())
        value = platform::Currency::fromUnits(0);
    // Negated before formatting, so the rounding works on the signed value.
    if (node.discount)
        value = -value;
    const std::string figure =
        FormatNumber(value.format(), -1, m_digits.MKeta, settings::RoundingThreshold(m_digits.Marume),
                     kFormatSeparators | kFormatPadZeroDecimals);
    return "¥" + figure;
}

QVariant EstTreeModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* node = nodeAt(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn)
            return QString::fromStdString(node->text);
        return QString::fromStdString(AmountText(*node, index.column() == EstimateColumn ? 0 : 1));
    case Qt::TextAlignmentRole:
        if (index.column() != NameColumn)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case KindRole:
        return static_cast<int>(node->kind);
    case IdRole:
        return static_cast<qlonglong>(node->id);
    case MarkedRole:
        return node->marked;
    case ExpandedRole:
        return node->expanded;
    case KeyRole:
        return QString::fromStdString(NodeKey(*node));
    default:
        return {};
    }
}

QVariant EstTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("    工    種");
    case EstimateColumn:
        return QStringLiteral("見積金額");
    case CostColumn:
        return QStringLiteral("原価金額");
    default:
        return {};
    }
}

Qt::ItemFlags EstTreeModel::flags(const QModelIndex& index) const
{
    const TreeNode* node = nodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->kind == NodeKind::WorkType || node->kind == NodeKind::Cover)
        f |= Qt::ItemIsDragEnabled;
    if (node->kind == NodeKind::CoverRoot)
        f |= Qt::ItemIsDropEnabled;
    return f;
}

TreeNode* EstTreeModel::FindTreeMap(long id, const std::string& key) const
{
    // A nonzero id wins and key is then ignored; key counts only with id 0.
    const auto it = m_map.find(id != 0 ? WorkTypeKey(id) : key);
    return it == m_map.end() ? nullptr : it->second;
}

TreeNode* EstTreeModel::FindSpecialRoot(int kind) const
{
    for (const auto& child : m_snap.root->children) {
        const NodeKind k = child->kind;
        if ((kind == 1 && k == NodeKind::CoverRoot) || (kind == 2 && k == NodeKind::Summary) ||
            (kind == 0 && k == NodeKind::WorkType))
            return child.get();
    }
    return nullptr;
}

void EstTreeModel::emitNodeChanged(const TreeNode* node, int firstColumn, int lastColumn)
{
    emit dataChanged(indexOf(node, firstColumn), indexOf(node, lastColumn));
}

// Returns false, changing nothing, for an unknown id or in a master file.
bool EstTreeModel::SetItemAmounts(long id, const platform::Currency& amount1,
                                  const platform::Currency& amount2)
{
    TreeNode* node = FindTreeMap(id);
    if (!node || isMaster())
        return false;
    // A row that was blank until now starts to show figures from here on.
    node->hasAmounts = true;
    node->amount1 = amount1;
    node->amount2 = amount2;
    emitNodeChanged(node, EstimateColumn, CostColumn);
    return true;
}

bool EstTreeModel::UpdateNodeName(long id, const std::string& name1, const std::string& name2)
{
    TreeNode* node = FindTreeMap(id);
    // The top work type is refused, so its text stays as the snapshot delivered it.
    if (!node || node == topWorkType())
        return false;
    node->name1 = name1;
    node->name2 = name2;
    node->text = WorkTypeText(name1, name2);
    emitNodeChanged(node, NameColumn, NameColumn);
    return true;
}

void EstTreeModel::UpdateLevelAmounts(const EstUpdateData& notice)
{
    // Clamping keeps the slots inside the notice's arrays. Level 8 updates slots 0 to 8, and a
    // negative level still updates slot 0. An id missing from the map skips its own slot only, as
    // the result is not checked.
    const int last = std::clamp(notice.m_currentLevel, 0, EstUpdateData::LevelCount - 1);
    for (int level = 0; level <= last; ++level) {
        const auto slot = static_cast<std::size_t>(level);
        SetItemAmounts(notice.m_nodeIds[slot], notice.m_estimateTotals[slot], notice.m_costTotals[slot]);
    }
}

void EstTreeModel::setExpandedFlag(TreeNode* node, bool expanded)
{
    if (node)
        node->expanded = expanded;
}

// --- Marks ---

int EstTreeModel::ApplyMark(TreeNode* node, int op, const TreeNode* caret)
{
    if (!node)
        return 0;
    const bool was = node->marked;
    int result = 0;
    switch (op) {
    case Unmark:
        node->marked = false;
        result = node == caret ? 1 : 0;
        break;
    case Mark:
        node->marked = true;
        result = 1;
        break;
    case Toggle:
        node->marked = !node->marked;
        result = node->marked ? 1 : 0;
        break;
    default: // Resync: the highlight follows the mark, which is how marks are drawn here
        result = node->marked ? 0 : 1;
        break;
    }
    // Views are told only of a real change, so marking a marked node again repaints nothing. The
    // whole row is reported, not just the name.
    if (was != node->marked)
        emitNodeChanged(node, NameColumn, CostColumn);
    return result;
}

int EstTreeModel::MarkRun(TreeNode* first, const TreeNode* stop, int op)
{
    std::function<int(TreeNode*)> run = [&](TreeNode* start) -> int {
        for (TreeNode* node = start; node; node = nextSibling(node)) {
            ApplyMark(node, op);
            // Tested after ApplyMark and before the descent, so stop itself is done but its
            // children are not. The 0 passes up through every level of the recursion and ends the
            // run: with A holding B and C and stop at C, the run does A, B, C and never reaches
            // A's next sibling.
            if (node == stop)
                return 0;
            if (!node->children.empty() && run(node->children.front().get()) == 0)
                return 0;
        }
        return 1;
    };
    const int result = first ? run(first) : 1;
    updateMultiMark();
    return result;
}

void EstTreeModel::updateMultiMark()
{
    m_multiMark = CountMarked(topWorkType()) >= 2;
}

void EstTreeModel::MarkAll(int op)
{
    // Clearing starts at the first top-level row, so marks on the summary and the covers go too.
    // Other operations start at the top work type.
    if (op == Unmark) {
        if (!m_snap.root->children.empty())
            MarkRun(m_snap.root->children.front().get(), nullptr, Unmark);
        return;
    }
    MarkRun(topWorkType(), nullptr, op);
}

int EstTreeModel::CountMarked(const TreeNode* first, std::vector<long>* ids, int count) const
{
    for (const TreeNode* node = first; node; node = nextSibling(node)) {
        if (node->marked) {
            ++count;
            if (ids)
                ids->push_back(node->id);
        }
        // The running count goes down and comes back as the new total, so it must be assigned, not
        // added.
        if (!node->children.empty())
            count = CountMarked(node->children.front().get(), ids, count);
    }
    return count;
}

// Modes 0 and 1 include everything below node, and mode 1 also closes the gap up to a marked
// ancestor; other modes touch node alone.
void EstTreeModel::MarkBranch(TreeNode* node, int op, int mode)
{
    if (!node)
        return;
    ApplyMark(node, op);
    if ((mode == 0 || mode == 1) && !node->children.empty())
        MarkRun(node->children.front().get(), nullptr, op);
    if (mode == 1)
        FillMarkedPath(node);
    // Counted again because FillMarkedPath may have added marks since MarkRun set the flag.
    updateMultiMark();
}

// Marks the nodes strictly between node and its nearest marked ancestor, leaving node as it is.
// With A marked above B, C and node, B and C become marked; without a marked ancestor nothing
// changes.
void EstTreeModel::FillMarkedPath(TreeNode* node)
{
    if (!node)
        return;
    TreeNode* marked = nullptr;
    for (TreeNode* p = node->parent; p && p != m_snap.root.get(); p = p->parent)
        if (p->marked) {
            marked = p;
            break;
        }
    if (!marked)
        return;
    for (TreeNode* p = node->parent; p != marked; p = p->parent)
        ApplyMark(p, Mark);
}

int EstTreeModel::ToggleMark(TreeNode* node)
{
    if (IsSpecial(node))
        return 0;
    if (node->marked) {
        // Unmarking an only child uses mode 0, so the path above it is not filled in.
        const bool hasSibling = node->row() > 0 || nextSibling(node) != nullptr;
        MarkBranch(node, Unmark, hasSibling ? 1 : 0);
    } else {
        MarkBranch(node, Mark, 1);
    }
    // Must follow MarkBranch, which has just set the flag from the count; after a toggle it is on
    // even with fewer than two marks.
    m_multiMark = true;
    return node->marked ? 1 : 0;
}

bool EstTreeModel::MarkRangeToAnchor(TreeNode* node, TreeNode* anchor)
{
    if (IsSpecial(node) || !anchor)
        return false;
    TreeNode* start = nullptr;
    TreeNode* end = nullptr;
    const int nodeDepth = depthOf(node);
    const int anchorDepth = depthOf(anchor);
    // At equal depth the two must share a parent, and the upper row becomes the start, whichever
    // was chosen first. At different depths the shallower one must be an ancestor of the other.
    if (nodeDepth == anchorDepth) {
        if (anchor->parent != node->parent)
            return false;
        start = anchor->row() < node->row() ? anchor : node;
        end = start == anchor ? node : anchor;
    } else {
        start = nodeDepth < anchorDepth ? node : anchor;
        end = start == node ? anchor : node;
        if (!isAncestorOf(start, end))
            return false;
    }
    // The run is depth first: from sibling row 2 to row 5 it marks rows 2 to 5 and all below rows
    // 2, 3 and 4, but nothing below 5.
    MarkRun(start, end, Mark);
    m_multiMark = true;
    return true;
}

// Records refer to each other by position in entries, which stays right when the vector grows.
// Take A marked, its child B unmarked with C marked below, and A's next child D marked: A is
// record 0, C is 1 and D is 2. C and D both get parent 0, A's first child is 1, C's next sibling
// is 2 and D's m_fourth is 1.
std::optional<estdata::CopyReference> EstTreeModel::BuildBranchBlock(const std::string& sourcePath) const
{
    std::vector<estdata::CopyEntry> entries;
    std::unordered_map<int, int> lastChild; // record index of the parent (-1: top level) -> last child
    std::function<void(const TreeNode*, int)> walk = [&](const TreeNode* first, int parent) {
        for (const TreeNode* node = first; node; node = nextSibling(node)) {
            // An unmarked node passes its own parent record on, so marked nodes below it attach to
            // the nearest marked ancestor.
            int own = parent;
            if (node->marked && node->id > 0) {
                estdata::CopyEntry e;
                e.m_listId = static_cast<std::int32_t>(node->id);
                e.m_parent = parent;
                const int index = static_cast<int>(entries.size());
                const auto last = lastChild.find(parent);
                if (last != lastChild.end()) {
                    e.m_fourth = last->second;
                    entries[static_cast<std::size_t>(last->second)].m_nextSibling = index;
                } else if (parent != -1) {
                    // Only the first record under a parent gets here; top-level records have no
                    // parent record to link from.
                    entries[static_cast<std::size_t>(parent)].m_firstChild = index;
                }
                lastChild[parent] = index;
                entries.push_back(e);
                own = index;
            }
            if (!node->children.empty())
                walk(node->children.front().get(), own);
        }
    };
    walk(topWorkType(), -1);
    if (entries.empty())
        return std::nullopt;
    return estdata::CopyReference::ForNodes(sourcePath, std::move(entries));
}

} // namespace tree
