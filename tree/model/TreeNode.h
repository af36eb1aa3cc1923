// One node of an estimate's work-type tree as the tree window shows it: the summary node, the cover
// node and its covers, and the work types under the top work type.
#pragma once

#include "platform/currency/Currency.h"

#include <memory>
#include <string>
#include <vector>

namespace tree {

enum class NodeKind { Summary = 0, CoverRoot = 1, Cover = 2, WorkType = 3 };

inline constexpr const char* kSummaryText = "概要";
inline constexpr const char* kCoverRootText = "[表紙]";
// What a question calls a work type whose names are empty.
inline constexpr const char* kNamelessWorkType = "(名称なし)";
inline constexpr long kDiscountMark = 6;

// Bits of a node's print flags that the tree keeps (PrintFlag of TreeData, FormFlag of HyosiTable).
inline constexpr int kPrintFlagMask = 0x40 | 0x80;

struct TreeNode
{
    NodeKind kind = NodeKind::WorkType;
    long id = 0; // KosyuID (the work-type line's ListID); 0 for the summary, cover node and covers
    std::string text;
    std::string name1;
    std::string name2;
    // The sums of the node's lines as the engine keeps them (a discount work type's sum is positive
    // here and shown negated). Null for nodes without amounts.
    platform::Currency amount1 = platform::Currency::null();
    platform::Currency amount2 = platform::Currency::null();
    bool discount = false;
    bool hasAmounts = false;
    int coverType = 0; // covers: 0 estimate cover, 1 invoice cover
    int flags = 0;     // kPrintFlagMask bits
    bool expanded = false;
    bool marked = false;
    int level = 0;
    int rowInParent = 0; // position among the parent's children
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;

    int row() const { return rowInParent; }
    TreeNode* addChild(std::unique_ptr<TreeNode> child);
};

// The node above node as the tree shows it: null on the root level ("概要", "[表紙]" and the top work
// type), whose parent is the model's hidden root.
inline TreeNode* UpperNode(const TreeNode* node)
{
    return node && node->parent && node->parent->parent ? node->parent : nullptr;
}

// The node map's key of a node: "%ld\r" of a work type's id, the text of the others.
std::string NodeKey(const TreeNode& node);
std::string WorkTypeKey(long id);

} // namespace tree
