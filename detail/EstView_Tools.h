// The rate and rounding tools of the detail-line view: the view as the tools see it, and the commands
// bound in its command map (kept apart from the view's own command table).
#pragma once

class CEstView;

namespace services {
struct WindowServices;
}

namespace detail {

// Binds the rate, rounding, quantity-rate, recalculation and find commands to the view (the ledger
// form: find only); what they need lives as long as the view.
void AttachToolCommands(CEstView& view, services::WindowServices& services);

} // namespace detail
