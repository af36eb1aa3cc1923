// The item model of the estimate tree window: one row per node (summary, cover node, covers, work
// types), three columns (name, estimate amount, cost amount), the node map by key, the marks that
// branch copy and node drags work on, and the change notices of the engine applied to the rows.
// Links QtCore only.
#pragma once

#include "data/CopyReference.h"
#include "settings/SysSetData.h"
#include "tree/model/TreeLoader.h"
#include "tree/model/TreeNode.h"

#include <QAbstractItemModel>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct EstUpdateData;

namespace tree {

class EstTreeModel : public QAbstractItemModel
{
public:
    enum Column { NameColumn = 0, EstimateColumn = 1, CostColumn = 2, ColumnCount = 3 };
    enum Role {
        KindRole = Qt::UserRole + 1, // NodeKind as int
        IdRole,                      // the work type's KosyuID, 0 for the other nodes
        MarkedRole,                  // bool
        ExpandedRole,                // bool: the expand state the file keeps
        KeyRole,                     // the node map's key
    };
    // Mark operations of ApplyMark.
    enum MarkOp { Unmark = 0, Mark = 1, Toggle = -1, Resync = 2 };

    explicit EstTreeModel(QObject* parent = nullptr);
    ~EstTreeModel() override;

    // Replaces every node (a full rebuild; the node map never keeps entries of a previous build).
    void reset(TreeSnapshot snapshot);
    // The amount columns' digits and rounding (Kingaku of the file's settings).
    void setAmountDigits(const settings::DigitSpec& digits);
    const TreeSnapshot& snapshot() const { return m_snap; }
    bool isMaster() const { return m_snap.fileKind == framework::FileKind::Master; }

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TreeNode* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const TreeNode* node, int column = 0) const;
    // The node map: a work type by id ("%ld\r"), the others by key (id 0); null when absent.
    TreeNode* FindTreeMap(long id, const std::string& key = {}) const;
    // FindSpecialRoot: 1 "[表紙]", 2 "概要", 0 the top work type.
    TreeNode* FindSpecialRoot(int kind) const;
    TreeNode* topWorkType() const { return FindSpecialRoot(0); }
    int nodeCount() const { return static_cast<int>(m_map.size()); }

    // The texts shown in the amount columns: "¥" and the figure with separators and the file's
    // decimals, negated for a discount work type; empty for nodes without amounts.
    std::string AmountText(const TreeNode& node, int side) const;

    // Update notices. Each does nothing for an id that is not in the map.
    bool SetItemAmounts(long id, const platform::Currency& amount1, const platform::Currency& amount2);
    bool UpdateNodeName(long id, const std::string& name1, const std::string& name2);
    // Flag 0x20: the amounts of the node of every level from 0 to the notice's level.
    void UpdateLevelAmounts(const EstUpdateData& notice);
    // The expand state kept with the node (the file is written by the caller).
    void setExpandedFlag(TreeNode* node, bool expanded);

    // --- Marks (the set that branch copy, node drags and the rate commands work on) ---
    // One mark operation on one node; see MarkOp. Unmark: 1 when the node is the caret; Mark 1;
    // Toggle: 1 when now marked; Resync: 0 when marked.
    int ApplyMark(TreeNode* node, int op, const TreeNode* caret = nullptr);
    // op on first, its subtree and its following siblings with their subtrees, depth first, until
    // stop has been done; 0 when it stopped at stop, 1 when it ran out. Updates the multi-mark flag.
    int MarkRun(TreeNode* first, const TreeNode* stop, int op);
    // op 0 clears every mark; any other op applies to the top work type and all below it.
    void MarkAll(int op);
    // count + the marked nodes among first, its subtree and its following siblings with theirs; ids
    // receives each marked node's id in that order.
    int CountMarked(const TreeNode* first, std::vector<long>* ids = nullptr, int count = 0) const;
    int CountAllMarked() const { return CountMarked(topWorkType()); }
    void MarkBranch(TreeNode* node, int op, int mode);
    void FillMarkedPath(TreeNode* node);
    // Refused (0) for "概要", "[表紙]" and covers; otherwise toggles the branch as the tree does and
    // returns 1 when the node is now marked.
    int ToggleMark(TreeNode* node);
    // Marks the range between anchor and node (siblings, or an ancestor and its descendant); false
    // when there is none.
    bool MarkRangeToAnchor(TreeNode* node, TreeNode* anchor);
    bool multiMark() const { return m_multiMark; }
    void setMultiMark(bool on) { m_multiMark = on; }

    // The reference block of the marked work types (node-list form), read from sourcePath; nullopt
    // when nothing is marked.
    std::optional<estdata::CopyReference> BuildBranchBlock(const std::string& sourcePath) const;

    static bool IsSpecial(const TreeNode* node) { return !node || node->kind != NodeKind::WorkType; }

private:
    void emitNodeChanged(const TreeNode* node, int firstColumn, int lastColumn);
    void index(TreeNode* node);
    void updateMultiMark();

    TreeSnapshot m_snap;
    settings::DigitSpec m_digits{13, 0, 1};
    std::unordered_map<std::string, TreeNode*> m_map;
    bool m_multiMark = false;
};

} // namespace tree
