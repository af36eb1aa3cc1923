// The access keys (mnemonics, "(&A)") of a window as its user meets them, page by page.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace testsupport {

// The access key of a control text: the upper-case character after a single "&" ("&&" is a plain
// ampersand); a null QChar when the text has none.
QChar AccessKeyOf(const QString& text);

// The letter a control text shows in brackets at its end as if it were an access key, "名称(N)" or
// "検索する文字列(N):", while it has no "&" before it: the key does nothing. A null QChar when the text
// shows none (or shows its key as one, "名称(&N)").
QChar BracketedLetterOf(const QString& text);

// What is wrong with the access keys of window, one line per fault naming the window, the page it was
// first seen on and the texts. It looks at every page the window can show: each page of its stacked and tab
// widgets (turned to directly, without the page's leave checks) and each page of a wizard; afterwards the
// window is left on its pages of before (a wizard on its first page). Faults:
//   - a visible label whose text holds an access key but that has no buddy: it shows the "&" and its
//     key reaches nothing;
//   - a control text that shows a letter in brackets, "(N)", that is no access key;
//   - one key on two controls shown together (labels with buddies, buttons, group boxes, tabs): the
//     key no longer does what either control says;
//   - with pressKeys, a key that does not act when pressed with Alt in the active window: a label's key
//     puts the focus in its buddy, a check box's key turns its check, a radio button's checks it, a
//     group box's key puts the focus in the box, a tab's key shows the tab, a push button's key presses
//     it (the button's own signals held back, so that nothing it would start runs). The window is made
//     active for that; what the keys changed in it stays (a test rejects the dialog afterwards).
std::vector<std::string> AccessKeyFaults(QWidget& window, bool pressKeys = true);

// What is wrong with the access keys of menu and its submenus, one line per fault naming the menu's
// path and the entry: an entry shown without an access key, and one key on two entries shown together
// (Qt then only moves the highlight between them and runs neither). Each menu is filled first as it is
// before it shows (its aboutToShow runs), so entries made at run time count; separators and section
// titles are no entries.
std::vector<std::string> MenuAccessKeyFaults(QMenu& menu, const std::string& name);

} // namespace testsupport
