// EstimatePrinting: the print path of an estimate window as the file's other windows reach it. A cover
// sheet's window prints its cover through the estimate window of its file: the window as printing sees
// it (its file, settings, printer and services) and its print commands (the file's one print session).
// The estimate tree view takes this role; a window finds it through the window map, never through the
// tree's classes.
#pragma once

#include "framework/ChildFrame.h"
#include "framework/View.h"
#include "services/WindowKey.h"
#include "services/WindowMap.h"

#include <string>

namespace print {

class EstimateWindow;
class PrintCommands;

class EstimatePrinting
{
public:
    virtual ~EstimatePrinting() = default;
    virtual EstimateWindow& printWindow() = 0;
    virtual PrintCommands& printCommands() = 0;
};

// The estimate window of the file in that role; null while the file has no tree window or its view
// does not take the role.
inline EstimatePrinting* FindEstimatePrinting(const services::WindowMap& map, const std::string& path)
{
    const services::CWindowMap* entry = map.FindWindowEntry(path, services::WindowKey::Tree());
    if (!entry || !entry->frame)
        return nullptr;
    return dynamic_cast<EstimatePrinting*>(entry->frame->view());
}

} // namespace print
