// CEstLineEngine: the whole-file recalculation from the detail lines up, its undo, the recalculation of
// one node's lines and the line count of a node.
#include "data/CalcException.h"
#include "data/EstItemSet.h"
#include "data/EstLineEngine.h"
#include "data/EstUndoBuf.h"
#include "data/LineMarkTable.h"
#include "framework/core/ProgressSink.h"

#include <map>
#include <set>
#include <vector>

using platform::Currency;

namespace {

// Lines with all figures 0 and no mark are not visited: their figures are already 0.
constexpr const char* kLinesWithFigures =
    "([Suryo1]<>0 OR [Suryo2]<>0 OR [Tanka1]<>0 OR [Tanka2]<>0 OR [Kingaku1]<>0 OR [kingaku2]<>0 OR "
    "[LineFlag1]<>0 OR [LineFlag3]<>0)";

// A cancel poll without a progress step (the poll after every line).
void pollCancel(framework::ProgressSink* progress)
{
    if (progress && progress->isCancelled())
        throw CCalcException(CCalcException::Cancelled);
}

// The work-type nodes of the tree below the "_Top" line, children before their parent, siblings in
// Order1 order, "_Top" last. A node reached twice (a looping UpperID chain) is walked once.
std::vector<long> nodesChildrenFirst(platform::db::Database& db)
{
    const auto top = db.queryValue("SELECT ListID FROM EstItem WHERE Code = '_Top' ORDER BY ListID LIMIT 1");
    if (!top)
        return {};
    std::map<long, std::vector<long>> children;
    auto rows = db.prepare("SELECT KosyuID, UpperID FROM TreeData ORDER BY UpperID, Order1, ListID");
    while (rows.step())
        children[static_cast<long>(rows.columnInt64(1))].push_back(static_cast<long>(rows.columnInt64(0)));
    rows.reset();

    std::vector<long> order;
    std::set<long> seen;
    struct Frame
    {
        long node;
        std::size_t next;
    };
    const long root = static_cast<long>(top->toInt64());
    std::vector<Frame> stack{{root, 0}};
    seen.insert(root);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto found = children.find(frame.node);
        if (found != children.end() && frame.next < found->second.size()) {
            const long child = found->second[frame.next++];
            if (seen.insert(child).second)
                stack.push_back({child, 0});
            continue;
        }
        order.push_back(frame.node);
        stack.pop_back();
    }
    return order;
}

bool isDiscountNode(const CEstItemSet& set)
{
    return HasDetails(set.m_LineFlag3) && set.m_LineFlag1 == kMarkDiscount;
}

} // namespace

int CEstLineEngine::RecalcAll()
{
    const std::string path = FilePath();
    if (CEstUndoBuf* undo = m_services.undo.undoStore())
        undo->SaveFileSnapshot(path);

    ScopedViewUpdate quiet(*this, 0);
    estdata::RecordsetHost& records = m_services.records;
    CEstItemSet nodeLines(records);
    nodeLines.SetDefaultDBName(path);
    nodeLines.Open();
    // One transaction for the run: a cancel or an overflow half way leaves no node changed. The line
    // set is declared inside it, so it is closed before a rollback.
    CEstItemSet::ScopedTransaction transaction(nodeLines);
    CEstItemSet lines(records);
    lines.SetDefaultDBName(path);
    for (long node : nodesChildrenFirst(*nodeLines.database())) {
        m_services.tree.showTreeNodeBusy(path, node, true);
        RecalcNodeRows(&lines, &nodeLines, node);
        m_services.views.updateNodeViews(path, node);
        m_services.tree.showTreeNodeBusy(path, node, false);
    }
    lines.Close();
    transaction.commit();
    RefreshFileViews(path);
    return 1;
}

int CEstLineEngine::RecalcNodeRows(CEstItemSet* lines, CEstItemSet* nodeLines, long listId)
{
    // The range links follow the marks, as after every mark command (docs/engine.md).
    relinkRanges(nodeLines, listId);
    ClearTotals();
    lines->SetUpperIDFilter(listId);
    lines->AddFilter(kLinesWithFigures);
    if (lines->IsOpen())
        lines->Requery();
    else
        lines->Open();
    stepProgress();

    framework::ProgressSink* progress = m_services.progress.progress();
    // An open or requeried set stands on its first line (an empty one is at BOF and EOF).
    for (; !lines->IsEOF(); lines->MoveNext()) {
        pollCancel(progress);
        RecalcCurrentRow(lines, 1);
    }

    if (!nodeLines->FindFirst("[ListID]=" + std::to_string(listId)))
        return 1;
    const Currency total1 = m_totals.m_Amount1;
    const Currency total2 = m_totals.m_Amount2;
    m_services.tree.setTreeItemAmounts(FilePath(), listId, total1, total2);
    nodeLines->Edit();
    if (nodeLines->m_Code == "_Top") {
        nodeLines->m_Kingaku1 = nodeLines->m_Tanka1 = total1;
        nodeLines->m_Kingaku2 = nodeLines->m_Tanka2 = total2;
    } else if (nodeLines->m_LineFlag1 == kMarkDiscount) {
        MultiplyValues(total1, Currency::fromWhole(-1), &nodeLines->m_Tanka1, ColumnUnitPrice);
        MultiplyValues(total2, Currency::fromWhole(-1), &nodeLines->m_Tanka2, ColumnUnitPrice);
    } else {
        // The amount follows when the parent's list is recalculated (quantity x unit price).
        nodeLines->m_Tanka1 = total1;
        nodeLines->m_Tanka2 = total2;
    }
    UpdateRecordset(nodeLines, 0);
    return 1;
}

void CEstLineEngine::RefreshFileViews(const std::string& filePath)
{
    m_services.views.refreshFileAmounts(filePath);
}

void CEstLineEngine::UndoRecalc(const std::string& filePath)
{
    CEstUndoBuf* undo = m_services.undo.undoStore();
    if (!undo || undo->RestoreFileSnapshot(filePath) != 1)
        return;
    m_services.views.updateFileViews(filePath);
    m_services.views.refreshFileAmounts(filePath);
    m_services.tree.refreshTree(filePath);
}

int CEstLineEngine::RecalcChildren(CEstItemSet* set, long listId)
{
    set->SetUpperIDFilter(listId);
    set->Requery();
    const int count = static_cast<int>(set->GetRecordCount());
    framework::ProgressSink* progress = m_services.progress.progress();
    if (progress)
        progress->addRange(count);
    if (count == 0)
        return 0;

    relinkRanges(set, listId);
    CEstLineEngine fresh(m_services, m_pView, *m_pSettings);
    fresh.ClearTotals();
    for (set->MoveFirst(); !set->IsEOF(); set->MoveNext()) {
        stepProgress();
        fresh.RecalcCurrentRow(set, 1);
    }

    set->m_strFilter.clear();
    set->Requery();
    if (!set->FindFirst("[ListID]=" + std::to_string(listId)))
        return 1;
    // The change is measured against the sum the node line holds now, its unit price (negated on a
    // discount work type): its amount is that sum times the node's quantity.
    const bool discount = isDiscountNode(*set);
    const auto heldSum = [&](const Currency& unitPrice) {
        const Currency held = unitPrice.isValid() ? unitPrice : Currency();
        return discount ? -held : held;
    };
    const Currency change1 = fresh.RunningTotals().m_Amount1 - heldSum(set->m_Tanka1);
    const Currency change2 = fresh.RunningTotals().m_Amount2 - heldSum(set->m_Tanka2);
    // PropagateToParent refuses to work while the node line itself is current.
    set->MoveFirst();
    if (set->m_ListID == listId)
        set->MoveNext();
    PropagateToParent(set, listId, change1, change2);
    if (m_pView)
        m_services.views.updateNodeViews(FilePath(), listId);
    return 1;
}

int CEstLineEngine::CountRows(long listId)
{
    auto db = estdata::BoundRecordset::openDatabase(FilePath(), true);
    const auto count = db->queryValue("SELECT COUNT(*) FROM EstItem WHERE UpperID = ?1",
                                      {platform::db::Value(static_cast<std::int64_t>(listId))});
    return count ? static_cast<int>(count->toInt64()) : 0;
}
