// The profile state of the top-level ledger windows.
#include "ledgers/model/LedgerWindowState.h"

#include "settings/ProfileValues.h"

#include <string>

namespace ledgers {

LedgerWindowState ReadLedgerWindowState(const platform::Profile& profile, const LedgerProfileKeys& keys,
                                        const platform::WindowPlacement& current)
{
    LedgerWindowState state;
    // The caller's placement goes in first and the stored fields are read over it, so a partly
    // stored placement keeps the caller's values for the rest.
    state.placement = current;
    settings::ReadWindowPlacement(profile, &state.placement, keys.prefix);
    state.alwaysShow = profile.GetProfileInt(settings::kSystemDataSection, keys.modeKey, 1) != 0;
    return state;
}

bool WriteLedgerWindowState(platform::Profile& profile, const LedgerProfileKeys& keys,
                            platform::WindowPlacement placement, bool open, bool alwaysShow)
{
    placement.length = 44; // the record size: a stored placement
    placement.showCmd = open ? 5 : 0;
    const bool placed = settings::WriteWindowPlacement(profile, &placement, keys.prefix) != 0;
    // Both writes run before their results are combined; joining the calls directly with && would
    // skip always-show when the placement failed.
    const bool mode = profile.WriteProfileInt(settings::kSystemDataSection, keys.modeKey, alwaysShow ? 1 : 0);
    return placed && mode;
}

bool ShowLedgerAtStart(const LedgerWindowState& state)
{
    // A window that was closed when its state was written has showCmd 0 and stays hidden, even
    // with always-show on.
    return state.alwaysShow && state.placement.length != 0 && state.placement.showCmd != 0;
}

} // namespace ledgers
