// The view of the document kinds whose windows are not built yet (detail lines, master ledger,
// cover sheets, embedded objects, the pane variant): an empty window with the kind's name.
#pragma once

#include "framework/View.h"

#include <string>

namespace app {

class PlaceholderView : public framework::View
{
public:
    explicit PlaceholderView(const std::string& kind);
};

} // namespace app
