// The Alt key pressed and released alone (no other key, no click in between) in a ledger's field or
// list: the ledger hands it to the main window's bar, which then takes the keyboard and shows its
// access keys as it does for Alt pressed in the main window itself.
#pragma once

#include <functional>
#include <initializer_list>

class QWidget;

namespace ledgers {

// Watches the widgets; released(from) runs with the widget that had the key. The filter belongs to
// the first widget. An empty released does nothing.
void WatchAltRelease(std::initializer_list<QWidget*> widgets, std::function<void(QWidget* from)> released);

} // namespace ledgers
