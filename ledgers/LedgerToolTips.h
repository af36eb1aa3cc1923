// The ledger windows' tooltips: shown only while the setting "ShowToolTip" is 1 (asked each time a
// tooltip would show, so a change in the settings sheet takes effect at once), and left up three
// times as long as Qt would by itself.
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QWidget;

namespace ledgers {

// Gives each widget its tooltip and shows them only while enabled() answers true. The filter
// doing so belongs to the first widget.
void SetLedgerToolTips(std::initializer_list<std::pair<QWidget*, QString>> tips,
                       std::function<bool()> enabled);

} // namespace ledgers
