// TreePrintHost: the estimate window for printing.
#include "tree/TreePrintHost.h"

#include "tree/EstTreeDoc.h"
#include "tree/EstTreeView.h"

#include <functional>

// Presents the estimate window to printing through one interface, drawing on the view, its
// document and its tree model. Paths, file kind and settings come from the document, with
// fallbacks while the view has none. selection flattens the tree into a list for printing, while
// setPrintMark and setStandardPrintCover write choices back as flag bits on the same tree nodes.
// Those bits are what the next selection reads, and keepPrintMarks has the view save its tree
// state.
TreePrintHost::TreePrintHost(CEstTreeView& view, services::WindowServices& services)
    : m_view(view), m_services(services)
{
}

QWidget* TreePrintHost::dialogParent()
{
    return &m_view;
}

framework::View* TreePrintHost::view()
{
    return &m_view;
}

std::string TreePrintHost::workPath() const
{
    return m_view.estDoc() ? m_view.estDoc()->workPath() : m_view.filePath();
}

std::string TreePrintHost::userPath() const
{
    // A new file's shown path is its work copy, which is no file of the user's.
    return m_view.estDoc() ? m_view.estDoc()->savedPath() : std::string();
}

framework::FileKind TreePrintHost::fileKind() const
{
    return m_view.estDoc() ? m_view.estDoc()->fileKind() : framework::FileKind::Estimate;
}

bool TreePrintHost::readOnly() const
{
    return m_view.estDoc() && m_view.estDoc()->IsReadOnly();
}

// Returns a reference, so without a document the caller gets this host's own m_noSettings, and
// changes to it reach no document.
settings::EstSetData& TreePrintHost::settings()
{
    return m_view.estDoc() ? m_view.estDoc()->settings() : m_noSettings;
}

// Without a top work type, or when its amount is not in the Valid state, the result is a
// default-constructed Currency.
platform::Currency TreePrintHost::estimateTotal() const
{
    const tree::TreeNode* top = m_view.model().topWorkType();
    return top && top->amount1.status() == platform::Currency::Status::Valid ? top->amount1
                                                                             : platform::Currency();
}

print::PrintSelection TreePrintHost::selection(const print::PrintSelection::Options& options) const
{
    using print::SelectionNode;
    const tree::EstTreeModel& model = m_view.model();
    std::vector<SelectionNode> nodes;
    const auto marked = [&](const tree::TreeNode& node) {
        // A nonzero onlyKosyuId overrides the stored marks: just the work type with that id counts
        // as marked, and no cover does.
        if (options.onlyKosyuId != 0)
            return node.kind == tree::NodeKind::WorkType && node.id == options.onlyKosyuId;
        return (node.flags & print::PrintSelection::kMarkedFlag) != 0;
    };
    if (options.withCovers) {
        nodes.push_back(
            {SelectionNode::Kind::CoverRoot, 2, print::PrintSelection::kCoverRootName, 0, 0, false, false});
        // skipCovers drops the covers but not their root entry, which is already in the list.
        // Cover types are folded to two: 0 stays 0, anything else becomes 1.
        if (const tree::TreeNode* covers = model.FindSpecialRoot(1); covers && !options.skipCovers)
            for (const auto& cover : covers->children)
                nodes.push_back({SelectionNode::Kind::Cover, cover->coverType == 0 ? 0 : 1, cover->text, 0, 1,
                                 marked(*cover), (cover->flags & print::PrintSelection::kStandardFlag) != 0});
    }
    const tree::TreeNode* top = model.topWorkType();
    if (!top)
        return print::PrintSelection(std::move(nodes));
    const tree::TreeSnapshot& snap = model.snapshot();
    nodes.push_back({SelectionNode::Kind::WorkType, 2, "[" + snap.code + "]" + snap.name, top->id, 0,
                     marked(*top), false});
    // A std::function rather than auto, because the lambda calls itself by name. Each parent is
    // listed before its children: the top has level 0, its children 1, their children 2.
    std::function<void(const tree::TreeNode&, int)> add = [&](const tree::TreeNode& parent, int level) {
        for (const auto& child : parent.children) {
            // Skipping a node of another kind skips everything beneath it too.
            if (child->kind != tree::NodeKind::WorkType)
                continue;
            nodes.push_back(
                {SelectionNode::Kind::WorkType, 2, child->name1, child->id, level, marked(*child), false});
            add(*child, level + 1);
        }
    };
    add(*top, 1);
    return print::PrintSelection(std::move(nodes));
}

// Work types are found by id, covers by name with id 0, matching how selection fills its entries.
// A node no longer in the tree is ignored.
void TreePrintHost::setPrintMark(const print::SelectionNode& node, bool marked)
{
    tree::EstTreeModel& model = m_view.model();
    tree::TreeNode* target = node.kind == print::SelectionNode::Kind::WorkType
                                 ? model.FindTreeMap(node.kosyuId)
                                 : model.FindTreeMap(0, node.name);
    if (!target)
        return;
    if (marked)
        target->flags |= print::PrintSelection::kMarkedFlag;
    else
        target->flags &= ~print::PrintSelection::kMarkedFlag;
}

// Keeps the standard flag exclusive within one kind of cover: the flag is cleared on each cover of
// that kind with another name, while covers of the other kind keep theirs. A name that matches
// none leaves the kind without a standard.
void TreePrintHost::setStandardPrintCover(const std::string& name, int kind)
{
    const tree::TreeNode* covers = m_view.model().FindSpecialRoot(1);
    if (!covers)
        return;
    for (const auto& cover : covers->children)
        if ((cover->coverType == 0 ? 0 : 1) == kind) {
            if (cover->text == name)
                cover->flags |= print::PrintSelection::kStandardFlag;
            else
                cover->flags &= ~print::PrintSelection::kStandardFlag;
        }
}

void TreePrintHost::keepPrintMarks()
{
    m_view.SaveTreeState();
}

void TreePrintHost::setPreviewRunning(bool running)
{
    if (CEstTreeDoc* doc = m_view.estDoc())
        doc->setPreviewRunning(running);
}
