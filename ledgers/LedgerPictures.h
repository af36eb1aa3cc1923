// The ledgers' own pictures, drawn in code: the always-show button's pin (lying: the window hides by
// itself; upright: it stays shown) and the copy cursor shown for a second after a double-click copied
// an entry. Both ledgers and both of their instances use the same ones.
#pragma once

#include <QCursor>
#include <QIcon>

namespace ledgers {

// Off: a pin lying on its side; on (checked): the pin stuck upright; disabled: greyed.
QIcon AlwaysShowIcon();

// An arrow with a small box carrying a plus sign, hot spot at the arrow's tip.
QCursor CopyCursor();

} // namespace ledgers
