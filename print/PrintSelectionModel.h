// PrintSelectionModel: the print selection as an item model (QtCore only): the covers node "[表紙]" with
// its covers ("<見積>"/"<請求>" and the name), the estimate root with the work types below, each mark a
// check state. It carries the marking rules of the selection window: at most one cover is marked, and
// the marked cover is the standard print cover of its kind.
#pragma once

#include "print/model/PrintSelection.h"

#include <QAbstractItemModel>
#include <functional>
#include <vector>

namespace print {

class PrintSelectionModel : public QAbstractItemModel
{
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // SelectionNode::Kind as int
        IdRole,                      // KosyuID of a work type, 0 otherwise
        StandardRole,                // bool: the standard print cover of its kind
        CoverKindRole,               // 0 estimate cover, 1 invoice cover, 2 any other node
    };
    // The prefix of a cover's text, six CP932 bytes; the whole text holds at most 127 bytes.
    static constexpr int kTextBytes = 127;

    // Told of every change: a node's mark, a cover that became the standard one of its kind (the
    // others of the kind lost it), and a cover marked or unmarked (for the owning dialog).
    struct Listener
    {
        std::function<void(const SelectionNode& node, bool marked)> markChanged;
        std::function<void(const std::string& name, int kind)> standardChanged;
        std::function<void(int kind, bool marked)> coverChanged;
    };

    explicit PrintSelectionModel(PrintSelection selection, QObject* parent = nullptr);
    void setListener(Listener listener) { m_listener = std::move(listener); }

    const PrintSelection& selection() const { return m_selection; }
    int nodeIndex(const QModelIndex& index) const;
    QModelIndex indexOfNode(int node) const;
    // The text of a node as the tree shows it.
    std::string NodeText(int node) const;

    // The click rule: "[表紙]" never changes; a marked node is unmarked (and, with lower levels, every
    // node below it); an unmarked cover first unmarks every cover and becomes the standard cover of its
    // kind; an unmarked node is marked (with lower levels, every node below it). Returns the new mark.
    bool ToggleMark(const QModelIndex& index, bool withLowerLevels);
    // Every node below the node takes the state (not for covers).
    void MarkLowerLevels(int node, bool on);
    void ClearCoverMarks();
    // Among the covers of that kind: the named one becomes the standard cover and takes over the mark
    // of the first marked cover of the kind; the others lose standard and mark.
    void SetStandardCover(const std::string& name, int kind);
    // A cover that is not the standard one becomes it (command "印刷表紙の指定").
    bool MakeStandardCover(const QModelIndex& index);
    // Marks or unmarks the standard cover of the kind as a click would; nothing when it has none.
    void SetCoverMark(int kind, bool on);
    // In mode 1 (opened for one work type) only that work type is marked, whatever the marks were.
    void MarkOnly(long kosyuId);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void setMark(int node, bool marked);
    void changed(int node);

    PrintSelection m_selection;
    std::vector<int> m_parent;                // node -> parent node (-1 for roots)
    std::vector<int> m_row;                   // node -> row within its parent
    std::vector<std::vector<int>> m_children; // node -> child nodes
    std::vector<int> m_roots;
    Listener m_listener;
};

} // namespace print
