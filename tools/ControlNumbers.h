// The control numbers of a dialog's resource, given to its controls by their object names: the main
// window's control help records its target by them, and tests find the controls by them.
#pragma once

#include "widgets/DialogControls.h"

#include <QString>
#include <QWidget>
#include <initializer_list>
#include <utility>

namespace tools {

inline void NumberControls(QWidget* dialog, std::initializer_list<std::pair<const char*, int>> numbers)
{
    for (const auto& [name, id] : numbers)
        if (QWidget* w = dialog->findChild<QWidget*>(QString::fromLatin1(name)))
            dialogs::setControlId(w, id);
}

} // namespace tools
