// Which window takes the keyboard when a ledger's own window closes in front: the other ledger's own
// window, when it is still on screen, as the window the user came from; left alone, the window system
// gives it to the main window behind, and the next Esc meant for the ledger still shown does nothing.
#pragma once

class QWidget;

namespace ledgers {

// Called as a ledger's own window closes (Esc, its close button): when it was the active window, the
// other ledger's own window, if shown, comes forward with the keyboard once the closing one has gone
// from the screen. Nothing when the close was refused and the window stays.
void PassFrontToOtherLedger(QWidget& closing);

} // namespace ledgers
