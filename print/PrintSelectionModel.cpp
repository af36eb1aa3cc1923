// PrintSelectionModel: the selection window's tree and its marking rules.
#include "print/PrintSelectionModel.h"

#include "platform/text/Cp932.h"

#include <QFont>

namespace print {

// Presents a flat list of selection nodes as a one-column tree and applies the marking rules to
// it. The constructor derives parent, row and child tables once; the tree's shape stays fixed
// afterwards, so only dataChanged is ever emitted. A node's position in the list is also the
// internal id of its model index, which ties the Qt methods to the marking methods. Clicks enter
// through ToggleMark, and mark changes go through setMark, which informs view and listener;
// MarkOnly writes marks directly and informs the view alone.
PrintSelectionModel::PrintSelectionModel(PrintSelection selection, QObject* parent)
    : QAbstractItemModel(parent), m_selection(std::move(selection))
{
    const int n = m_selection.size();
    m_parent.assign(static_cast<std::size_t>(n), -1);
    m_row.assign(static_cast<std::size_t>(n), 0);
    m_children.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int p = m_selection.parent(i);
        m_parent[static_cast<std::size_t>(i)] = p;
        auto& siblings = p < 0 ? m_roots : m_children[static_cast<std::size_t>(p)];
        // The row is the number of siblings entered so far: with two already there, the new node
        // gets row 2. It must be read before the push_back.
        m_row[static_cast<std::size_t>(i)] = static_cast<int>(siblings.size());
        siblings.push_back(i);
    }
}

int PrintSelectionModel::nodeIndex(const QModelIndex& index) const
{
    // Indexes of another model are turned away, since their internal id would be read as a node
    // number here.
    if (!index.isValid() || index.model() != this)
        return -1;
    return static_cast<int>(index.internalId());
}

QModelIndex PrintSelectionModel::indexOfNode(int node) const
{
    if (node < 0 || node >= m_selection.size())
        return {};
    // The row comes from the table, so no search among siblings is needed; the result equals what
    // index() gives for the same node.
    return createIndex(m_row[static_cast<std::size_t>(node)], 0, static_cast<quintptr>(node));
}

QModelIndex PrintSelectionModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const std::vector<int>& list =
        parent.isValid() ? m_children[static_cast<std::size_t>(nodeIndex(parent))] : m_roots;
    if (row >= static_cast<int>(list.size()))
        return {};
    return createIndex(row, 0, static_cast<quintptr>(list[static_cast<std::size_t>(row)]));
}

QModelIndex PrintSelectionModel::parent(const QModelIndex& child) const
{
    const int node = nodeIndex(child);
    if (node < 0)
        return {};
    // A root has parent -1, which indexOfNode turns into the invalid index Qt expects for
    // top-level items.
    return indexOfNode(m_parent[static_cast<std::size_t>(node)]);
}

int PrintSelectionModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_roots.size());
    // By Qt's convention children hang below column 0 alone.
    if (parent.column() != 0)
        return 0;
    return static_cast<int>(m_children[static_cast<std::size_t>(nodeIndex(parent))].size());
}

int PrintSelectionModel::columnCount(const QModelIndex&) const
{
    return 1;
}

std::string PrintSelectionModel::NodeText(int node) const
{
    const SelectionNode& n = m_selection.node(node);
    switch (n.kind) {
    case SelectionNode::Kind::CoverRoot:
        return PrintSelection::kCoverRootName;
    case SelectionNode::Kind::Cover:
        // The prefix counts towards the limit: its 6 bytes leave 121 of the 127 for the name. A
        // coverKind other than 0 gets the invoice prefix.
        return platform::cp932::left(std::string(n.coverKind == 0 ? "<見積>" : "<請求>") + n.name,
                                     kTextBytes);
    case SelectionNode::Kind::WorkType:
        break;
    }
    return platform::cp932::left(n.name, kTextBytes);
}

QVariant PrintSelectionModel::data(const QModelIndex& index, int role) const
{
    const int node = nodeIndex(index);
    if (node < 0)
        return {};
    const SelectionNode& n = m_selection.node(node);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(NodeText(node));
    case Qt::CheckStateRole:
        // An empty value rather than Unchecked makes a view draw no check box for this node.
        if (n.kind == SelectionNode::Kind::CoverRoot)
            return {};
        return n.marked ? Qt::Checked : Qt::Unchecked;
    case Qt::FontRole: {
        QFont font;
        font.setBold(n.marked);
        return font;
    }
    case KindRole:
        return static_cast<int>(n.kind);
    case IdRole:
        return static_cast<qlonglong>(n.kind == SelectionNode::Kind::WorkType ? n.kosyuId : 0);
    case StandardRole:
        return n.standard;
    case CoverKindRole:
        return n.kind == SelectionNode::Kind::Cover ? n.coverKind : 2;
    default:
        return {};
    }
}

Qt::ItemFlags PrintSelectionModel::flags(const QModelIndex& index) const
{
    if (nodeIndex(index) < 0)
        return Qt::NoItemFlags;
    // Marks change only through the click rule (ToggleMark), never by the view's own check handling.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void PrintSelectionModel::changed(int node)
{
    const QModelIndex i = indexOfNode(node);
    emit dataChanged(i, i, {Qt::CheckStateRole, Qt::FontRole, StandardRole});
}

// Sets one mark and reports it. A mark that already has the wanted value causes no signal and no
// callback, so callers may set whole groups without checking first. The node is changed before
// anyone is told, so the view and the listener both read the new state.
void PrintSelectionModel::setMark(int node, bool marked)
{
    SelectionNode& n = m_selection.nodes()[static_cast<std::size_t>(node)];
    if (n.kind == SelectionNode::Kind::CoverRoot || n.marked == marked)
        return;
    n.marked = marked;
    changed(node);
    if (m_listener.markChanged)
        m_listener.markChanged(n, marked);
}

void PrintSelectionModel::MarkLowerLevels(int node, bool on)
{
    if (node < 0 || m_selection.node(node).kind == SelectionNode::Kind::Cover)
        return;
    // The starting node keeps its own mark; ToggleMark sets that one itself. The recursion ends at
    // nodes without children.
    for (int child : m_children[static_cast<std::size_t>(node)]) {
        setMark(child, on);
        MarkLowerLevels(child, on);
    }
}

void PrintSelectionModel::ClearCoverMarks()
{
    for (int i = 0; i < m_selection.size(); ++i)
        if (m_selection.node(i).kind == SelectionNode::Kind::Cover)
            setMark(i, false);
}

bool PrintSelectionModel::ToggleMark(const QModelIndex& index, bool withLowerLevels)
{
    const int node = nodeIndex(index);
    if (node < 0)
        return false;
    // A copy, not a reference: the decisions below need the state before the click, while setMark
    // and SetStandardCover change the stored node.
    const SelectionNode n = m_selection.node(node);
    if (n.kind == SelectionNode::Kind::CoverRoot)
        return false;
    const bool cover = n.kind == SelectionNode::Kind::Cover;
    if (n.marked) {
        setMark(node, false);
        if (cover && m_listener.coverChanged)
            m_listener.coverChanged(n.coverKind, false);
        if (withLowerLevels)
            MarkLowerLevels(node, false);
        return false;
    }
    if (cover) {
        // Clearing comes first so that SetStandardCover finds no marked cover and moves only the
        // standard flag; the mark itself is then set once, below. Covers unmarked here are
        // reported through markChanged, not coverChanged.
        ClearCoverMarks();
        if (!n.standard)
            SetStandardCover(n.name, n.coverKind);
        // Sent before the clicked node gets its mark, whereas unmarking sends it afterwards.
        if (m_listener.coverChanged)
            m_listener.coverChanged(n.coverKind, true);
    }
    setMark(node, true);
    if (withLowerLevels)
        MarkLowerLevels(node, true);
    return true;
}

void PrintSelectionModel::SetStandardCover(const std::string& name, int kind)
{
    // Whether a mark is to be handed over must be known before the second loop, which clears marks
    // as it goes. Example: A is standard and marked, B is named: A loses both and B gains both.
    // Had A been unmarked, B would become standard without a mark.
    bool takeMark = false;
    for (const SelectionNode& n : m_selection.nodes())
        if (n.kind == SelectionNode::Kind::Cover && n.coverKind == kind && n.marked) {
            takeMark = true;
            break;
        }
    for (int i = 0; i < m_selection.size(); ++i) {
        SelectionNode& n = m_selection.nodes()[static_cast<std::size_t>(i)];
        if (n.kind != SelectionNode::Kind::Cover || n.coverKind != kind)
            continue;
        // Covers are matched by name within the kind; a name that none of them has leaves the kind
        // without standard cover and without mark.
        const bool chosen = n.name == name;
        if (n.standard != chosen) {
            n.standard = chosen;
            changed(i);
        }
        setMark(i, chosen && takeMark);
    }
    // Sent on every call, even when the named cover was standard already.
    if (m_listener.standardChanged)
        m_listener.standardChanged(name, kind);
}

bool PrintSelectionModel::MakeStandardCover(const QModelIndex& index)
{
    const int node = nodeIndex(index);
    if (node < 0)
        return false;
    const SelectionNode& n = m_selection.node(node);
    if (n.kind != SelectionNode::Kind::Cover || n.standard)
        return false;
    SetStandardCover(n.name, n.coverKind);
    return true;
}

void PrintSelectionModel::SetCoverMark(int kind, bool on)
{
    for (int i = 0; i < m_selection.size(); ++i) {
        const SelectionNode& n = m_selection.node(i);
        if (n.kind == SelectionNode::Kind::Cover && n.coverKind == kind && n.standard) {
            // ToggleMark reverses the mark, so it may run only when the mark differs from the
            // wanted one. Going through it also unmarks a marked cover of the other kind.
            if (n.marked != on)
                ToggleMark(indexOfNode(i), false);
            return;
        }
    }
}

// Covers lose their marks too. The listener hears nothing of these changes. Example: with work
// types 5 and 7 marked, MarkOnly(7) unmarks 5, leaves 7 as it is and signals just the one node.
void PrintSelectionModel::MarkOnly(long kosyuId)
{
    for (int i = 0; i < m_selection.size(); ++i) {
        SelectionNode& n = m_selection.nodes()[static_cast<std::size_t>(i)];
        const bool marked = n.kind == SelectionNode::Kind::WorkType && n.kosyuId == kosyuId;
        if (n.kind != SelectionNode::Kind::CoverRoot && n.marked != marked) {
            n.marked = marked;
            changed(i);
        }
    }
}

} // namespace print
