// Role: what an edit shows in the tree window of its file.
#pragma once

#include "platform/currency/Currency.h"

#include <string>

namespace estdata {

// Implemented by the tree view of the file (the main frame forwards by path to the tree window it
// finds in its window map); tests record the calls. Nothing happens while the file has no tree window.
class TreeDisplay
{
public:
    virtual ~TreeDisplay() = default;
    // The tree rebuilds at once (a node changed and no notice is posted).
    virtual void refreshTree(const std::string& filePath) = 0;
    // The node's item shows the busy image (busy) or its own images again.
    virtual void showTreeNodeBusy(const std::string& filePath, long nodeListId, bool busy) = 0;
    // The node's item shows these two amounts (estimate, cost): the work type's totals as a change
    // notice carries them (CEstLineEngine::workTypeTotals decides their sign), taken as they come.
    virtual void setTreeItemAmounts(const std::string& filePath, long nodeListId,
                                    const platform::Currency& amount1, const platform::Currency& amount2) = 0;
};

} // namespace estdata
