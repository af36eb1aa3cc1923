// PrintSelection: the nodes a print or export job walks, in display order: the covers node "[表紙]"
// with its covers, then the estimate root with the work types below it in hierarchy order. Built from
// the file's data (or by the selection dialog), never read from a tree control.
#pragma once

#include "data/RecordsetHost.h"

#include <optional>
#include <string>
#include <vector>

namespace print {

struct SelectionNode
{
    enum class Kind { CoverRoot, Cover, WorkType };

    Kind kind = Kind::WorkType;
    int coverKind = 2; // covers: 0 estimate cover (見積書表紙), 1 invoice cover (請求書表紙); others 2
    std::string name;      // cover: its HyosiName; root: "[<code>]<name>" of the estimate; work type: Name1
    long kosyuId = 0;      // work types: KosyuID (the estimate root's is that of "_Top"); others 0
    int level = 0;         // ancestors in the selection: the two roots 0, a top-level work type 1, ...
    bool marked = false;   // marked for printing (node flag 0x40)
    bool standard = false; // covers: the standard print cover of its kind (node flag 0x80)
};

// An ordered list of nodes; a node's parent is the nearest node before it with a level one lower.
// The walk visits the nodes in this order (a dialog leaves out the nodes of collapsed branches).
class PrintSelection
{
public:
    // Node flags as the file keeps them (TreeData.PrintFlag, HyosiTable.FormFlag of a cover).
    static constexpr long kMarkedFlag = 0x40;
    static constexpr long kStandardFlag = 0x80;
    static constexpr const char* kCoverRootName = "[表紙]";

    // How the nodes are chosen from the file.
    struct Options
    {
        bool withCovers = true;  // false for master files and the continuous form group
        bool skipCovers = false; // CSV export: the covers node stays, its covers are left out
        // Mode of a print started from a detail window: only this work type is marked; 0: the marks of
        // the file (node flag 0x40).
        long onlyKosyuId = 0;
    };

    PrintSelection() = default;
    explicit PrintSelection(std::vector<SelectionNode> nodes) : m_nodes(std::move(nodes)) {}

    // The selection of the estimate file at path: the covers of its HyosiTable (types 0 and 1, by
    // Order), the work types of its TreeData from the "_Top" node down (children by Order1; a node
    // reached twice is taken once). Database errors propagate as DbException.
    static PrintSelection FromFile(estdata::RecordsetHost& host, const std::string& path,
                                   const Options& options);

    const std::vector<SelectionNode>& nodes() const { return m_nodes; }
    std::vector<SelectionNode>& nodes() { return m_nodes; }
    int size() const { return static_cast<int>(m_nodes.size()); }
    const SelectionNode& node(int index) const { return m_nodes[static_cast<std::size_t>(index)]; }

    // The node after index in display order; -1 at the end.
    int next(int index) const;
    // The parent of the node; -1 for a root.
    int parent(int index) const;
    // The first child of the node; -1 when it has none.
    int firstChild(int index) const;
    // Index of the work type with that KosyuID; -1 when absent.
    int findWorkType(long kosyuId) const;
    // Marks or unmarks every work type (and cover).
    void markAll(bool marked);

private:
    std::vector<SelectionNode> m_nodes;
};

} // namespace print
