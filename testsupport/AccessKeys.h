// The access keys (mnemonics, "(&A)") of a window as its user meets them, page by page.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// The access key of a control text: the upper-case character after a single "&" ("&&" is a plain
// ampersand); a null QChar when the text has none.
QChar AccessKeyOf(const QString& text);

// What is wrong with the access keys of window, one line per fault naming the window, the page it was
// first seen on and the texts. It looks at every page the window can show: each page of its stacked and tab
// widgets (turned to directly, without the page's leave checks) and each page of a wizard; afterwards the
// window is left on its pages of before (a wizard on its first page). Faults:
//   - a visible label whose text holds an access key but that has no buddy: it shows the "&" and its
//     key reaches nothing;
//   - one key on two controls shown together (labels with buddies, buttons, group boxes, tabs): the
//     key no longer does what either control says.
std::vector<std::string> AccessKeyFaults(QWidget& window);

} // namespace testsupport
