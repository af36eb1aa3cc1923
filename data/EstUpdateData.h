// The change notice that tells every window showing an estimate file to refresh its totals.
#pragma once

#include "platform/currency/Currency.h"

#include <array>
#include <cstdint>
#include <string>

// A value that owns all its data: it may be copied, or moved into a posted event (for instance in a
// std::unique_ptr) and freed by its receiver, and it stays valid after its sender is gone.
struct EstUpdateData
{
    // Slots per level: 0 is the estimate's root row "_Top", k a work type k steps below it.
    static constexpr int LevelCount = 9;

    // Bits of m_flags.
    static constexpr int NodeChanged = 0x01;   // a work-type node changed; only the tree window is told
    static constexpr int NameChanged = 0x10;   // the name of the node in slot m_currentLevel changed
    static constexpr int TotalsChanged = 0x20; // totals changed along the chain of nodes
    // Refresh requests of the detail view; set and read by the detail windows, never by the engine.
    static constexpr int ReloadCell = 0x40;
    static constexpr int KeepCursor = 0x80;
    static constexpr int ResetEditor = 0x100;

    // The child frame of the view that made the change, as an opaque id; 0 when no view made it.
    std::uintptr_t m_frameId = 0;
    // The path of the estimate file (UTF-8).
    std::string m_filePath;
    // ListID of the work-type row on each level of the chain that changed.
    std::array<long, LevelCount> m_nodeIds{};
    // New estimate-side and cost-side totals of the node in the same slot.
    std::array<platform::Currency, LevelCount> m_estimateTotals{};
    std::array<platform::Currency, LevelCount> m_costTotals{};
    int m_flags = 0;
    // The highest slot in use (0..8): the level of the node whose lines were edited.
    int m_currentLevel = 0;
};
