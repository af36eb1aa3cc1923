// The tree's own reads and writes of the file.
#include "tree/model/TreeFileState.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tree/model/EstTreeModel.h"

#include <functional>

namespace tree {

bool EnsureTopRow(platform::db::Database& db)
{
    const auto count = db.queryValue("SELECT COUNT(*) FROM EstItem");
    // Any row blocks the insert, whatever its Code, so a filled table without "_Top" is left
    // alone.
    if (count && count->toInt64() != 0)
        return false;
    db.execute("INSERT INTO EstItem (Code, NextID, PreviousID, UpperID, LowerCode) VALUES ('_Top', 0, 0, 0, "
               "'0000')");
    return true;
}

void SaveExpandState(platform::db::Database& db, const TreeNode& node, bool expanded)
{
    const long on = expanded ? 1 : 0;
    // Clears one bit and sets it anew, keeping the others: collapsing a row with Flags 3 gives (3
    // & ~1) | 0 = 2. The cover node does the same with bit 0x2, hence on * 2.
    if (node.kind == NodeKind::WorkType)
        db.execute("UPDATE TreeData SET Flags = (IFNULL(Flags, 0) & ~1) | ?1 WHERE KosyuID = ?2",
                   {on, node.id});
    else if (node.kind == NodeKind::CoverRoot)
        db.execute("UPDATE TreeData SET Flags = (IFNULL(Flags, 0) & ~2) | ?1 WHERE Code = '_Top'", {on * 2});
}

bool SaveTreeState(platform::db::Database& db, const EstTreeModel& model)
{
    bool changed = false;
    platform::db::Transaction transaction(db);
    std::function<void(const TreeNode&)> walk = [&](const TreeNode& node) {
        if (node.kind == NodeKind::WorkType) {
            // The WHERE clause compares the bit before writing: with PrintFlag 65 and the node's
            // 0x40 set, 65 & 64 is already 64, so no row counts as changed. NULL is treated as 0.
            changed |= db.execute("UPDATE TreeData SET PrintFlag = (IFNULL(PrintFlag, 0) & ~64) | ?1"
                                  " WHERE KosyuID = ?2 AND (IFNULL(PrintFlag, 0) & 64) <> ?1",
                                  {static_cast<long>(node.flags & 0x40), node.id}) > 0;
        } else if (node.kind == NodeKind::Cover) {
            // Covers are matched by name, which the node holds as its text; 192 is both bits, 0x40
            // and 0x80, together.
            changed |= db.execute("UPDATE HyosiTable SET FormFlag = (IFNULL(FormFlag, 0) & ~192) | ?1"
                                  " WHERE HyosiName = ?2 AND (IFNULL(FormFlag, 0) & 192) <> ?1",
                                  {static_cast<long>(node.flags & kPrintFlagMask), node.text}) > 0;
        }
        for (const auto& child : node.children)
            walk(*child);
    };
    walk(*model.snapshot().root);
    transaction.commit();
    return changed;
}

bool TakeRecalcRequest(platform::db::Database& db, framework::FileKind fileKind, bool* changed)
{
    // A missing header row or a NULL Mode leads to 0, which asks for nothing.
    const auto mode = db.queryValue("SELECT Mode FROM EstData LIMIT 1");
    const long value = mode ? static_cast<long>(mode->toInt64()) : 0;
    if (changed)
        *changed = false;
    // Returns before anything is written, with changed already false. Mode 1 in an estimate stays;
    // Mode 2, or Mode 1 in another kind of file, goes on to be cleared.
    if (fileKind == framework::FileKind::Estimate && (value & 0x1) != 0)
        return true;
    const bool cleared = ClearRecalcRequest(db);
    if (changed)
        *changed = cleared;
    return false;
}

bool ClearRecalcRequest(platform::db::Database& db)
{
    // The condition skips a Mode that is 0 or NULL, so the count is above 0 only for a real
    // change.
    return db.execute("UPDATE EstData SET Mode = 0 WHERE IFNULL(Mode, 0) <> 0") > 0;
}

} // namespace tree
