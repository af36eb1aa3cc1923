// Tree nodes.
#include "tree/model/TreeNode.h"

namespace tree {

TreeNode* TreeNode::addChild(std::unique_ptr<TreeNode> child)
{
    child->parent = this;
    // Taken before the push, the size is the child's index: 0 for the first.
    child->rowInParent = static_cast<int>(children.size());
    children.push_back(std::move(child));
    return children.back().get();
}

std::string WorkTypeKey(long id)
{
    // The "\r" keeps work type 12 apart from a cover named 12.
    return std::to_string(id) + "\r";
}

std::string NodeKey(const TreeNode& node)
{
    return node.kind == NodeKind::WorkType ? WorkTypeKey(node.id) : node.text;
}

} // namespace tree
