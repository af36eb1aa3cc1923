// Which window of a file a window is: its kind, and for a detail window the work type it shows, for a
// cover window the cover sheet's name. The window map keys its entries on the file and this key, so
// windows find each other by kind, never by a text.
#pragma once

#include <compare>
#include <string>
#include <utility>

namespace services {

// The order is the order of a file's windows in the map's walks: detail windows first, then the
// covers, then the tree window, then the ledgers.
enum class WindowKind {
    Detail,       // the lines of one work type
    Cover,        // a cover sheet
    EstimateTree, // the estimate's (or master's) tree window
    MasterLedger, // the master ledger
    UnitLedger,   // the unit ledger
    WordLedger,   // the word ledger
};

struct WindowKey
{
    WindowKind kind = WindowKind::EstimateTree;
    long nodeId = 0;       // Detail: the work type's ListID
    std::string coverName; // Cover: the sheet's name, compared exactly

    static WindowKey Tree() { return {}; }
    static WindowKey Detail(long nodeId) { return {WindowKind::Detail, nodeId, {}}; }
    static WindowKey Cover(std::string name) { return {WindowKind::Cover, 0, std::move(name)}; }
    static WindowKey Ledger(WindowKind kind) { return {kind, 0, {}}; }

    bool operator==(const WindowKey&) const = default;
    std::strong_ordering operator<=>(const WindowKey&) const = default;
};

} // namespace services
