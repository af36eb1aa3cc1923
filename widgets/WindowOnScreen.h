// A window whole on the screen that shows it: a window placed by the platform (centred over the main
// window, say) or by a placement stored on another screen may reach past the screen's edge.
#pragma once

class QRect;
class QWidget;

// The geometry (as QWidget::geometry gives it) that window, a top-level widget, would have when moved
// left or up from geometry, as far as needed, so that its frame lies whole in the available area of
// the screen under its centre (else its own screen); one larger than that area is first made as large
// as the area. A geometry whose frame lies whole on it comes back as it is.
QRect WholeOnScreen(const QWidget& window, const QRect& geometry);

// Moves window (a top-level widget) left or up, as far as needed, so that its frame lies whole in the
// available area of the screen under its centre (else its own screen); one larger than that area is
// first made as large as the area. A window that lies whole on it stays as it is.
void KeepWholeOnScreen(QWidget& window);

// Moves window (a top-level widget with a parent) down, as far as needed, so that its frame leaves the
// menu bar (or ribbon) of the main window it belongs to uncovered, then keeps it whole on the screen
// (KeepWholeOnScreen; on a screen too low for both it stays whole). A window of another owner, or over
// no part of the bar, stays as it is.
void KeepClearOfMenuBar(QWidget& window);

// Before window (a top-level widget with a parent) shows: shown for the first time without a place of
// its own (no stored placement), it is centred over the window it belongs to; then it is kept whole on
// the screen and clear of the main window's menu bar (KeepClearOfMenuBar). A place set before the show
// is one the window manager keeps; the frame the window gets is known only once it shows, so
// KeepClearOfMenuBar follows the show.
void PlaceWholeOnScreen(QWidget& window);
